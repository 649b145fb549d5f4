-- expect: code 4, comment 5, blank 1
local a = 1
--[[
block
]]
local s = [[
-- text
]]
-- comment
