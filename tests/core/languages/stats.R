# expect: code 3, comment 2, blank 2
x <- c(1, 2)
s <- "two
# lines"
# comment

