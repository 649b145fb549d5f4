rem expect: code 3, comment 4, blank 1
@echo off
REM remark
@rem quiet remark
:: label comment
remove.exe
echo done
