// expect: code 3, comment 2, blank 1
#import <Foundation/Foundation.h>
/* block */
@interface V : NSObject
@end
