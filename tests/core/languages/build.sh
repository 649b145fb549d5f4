# expect: code 4, comment 3, blank 1
#!/bin/sh
echo "two
# lines"
echo 'it\'
# comment
exit 0
