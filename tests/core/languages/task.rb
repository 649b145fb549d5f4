# expect: code 4, comment 4, blank 2
require 'json'
=begin
a block
=end
s = "two
# lines"

puts s
