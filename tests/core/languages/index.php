// expect: code 5, comment 3, blank 1
<?php
# hash comment
$s = "multi
# not a comment
";
/* block */
echo 'x'; // trailing
