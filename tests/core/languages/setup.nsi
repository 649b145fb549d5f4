; expect: code 4, comment 4, blank 2
Name "Kelvane"
# a comment
/* a block
   over two lines */
Section "Main"
  SetOutPath "$INSTDIR" ; behind code
SectionEnd

