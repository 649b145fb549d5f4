// expect: code 4, comment 2, blank 2
let a = 1
let s = """
// text
"""
/* x /* y */ z */

