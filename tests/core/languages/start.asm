; expect: code 2, comment 4, blank 1
mov eax, 1
; comment
# gas comment
/* block */
ret
