! expect: code 2, comment 2, blank 1
program calc
! comment
end program calc
