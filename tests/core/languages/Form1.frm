' expect: code 3, comment 3, blank 2
Private Sub Form_Load()
    REM a remark
    ' a comment
    Remark = 1

End Sub
