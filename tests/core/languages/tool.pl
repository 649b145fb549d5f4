# expect: code 4, comment 4, blank 1
use strict;
=pod
Documentation
=cut
my $s = 'two
# lines';
print $s;
