-- expect: code 4, comment 3, blank 2
CREATE TABLE t (a INT);
/* block */
INSERT INTO t VALUES ('it''s
-- inside the string
');
-- comment

