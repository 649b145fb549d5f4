# expect: code 9, comment 3, blank 2
import os

def f():
    """Docstring.

    # not a comment, inside the docstring
    """
    x = 1  # trailing
    # comment
    s = '''a''' + "'''"
    return x
#!/usr/bin/env python3 is a comment here
