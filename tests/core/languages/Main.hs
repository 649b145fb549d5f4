-- expect: code 2, comment 3, blank 1
main = print 1
{- a {- nested -}
   still -}
x' = 2
