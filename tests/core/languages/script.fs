// expect: code 5, comment 3, blank 2
let x = 1
(* outer (* nested *)
   still outer *)
let s = """text
(* in a string *)
"""

printfn "%d" x
