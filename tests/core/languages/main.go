// expect: code 6, comment 2, blank 2
package main

var s = `raw
// in the raw string
`
/* block */
var r = '`' // a rune, no raw string
func main() {}
