# expect: code 4, comment 5, blank 1
$a = 1
<#
help
#>
$s = "two
# lines"
$t = 'it''s'
# comment
