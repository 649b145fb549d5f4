' expect: code 3, comment 3, blank 2
Module Module1
    REM remark
    Dim s = "its ""quoted"""
    ' comment

End Module
