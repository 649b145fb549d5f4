// expect: code 9, comment 5, blank 2
using System;

/// <summary>doc</summary>
var path = @"C:\dir\
// inside a verbatim string
with ""quotes"" end";
var raw = """

    /* text */
    """;
/* block

*/
var s = "//"; // code
