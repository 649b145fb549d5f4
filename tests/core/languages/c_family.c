// expect: code 6, comment 5, blank 3
#include <stdio.h>

/* a block
   still the block */
int x = 1; /* a block behind code ends with its line
   so this is code */
  // a line comment
/* closed */ int y;
/* closed */ // then a comment
char *s = "/* not a block";
	 
}
