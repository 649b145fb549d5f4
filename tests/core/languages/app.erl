% expect: code 3, comment 2, blank 1
-module(app).
% comment
S = "two
% lines".
