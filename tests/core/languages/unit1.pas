// expect: code 2, comment 4, blank 1
unit Unit1;
{ brace
  comment }
(* paren *)
end.
