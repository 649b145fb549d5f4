# expect: code 5, comment 2, blank 1
defmodule App do
  @doc """
  # text
  """
  # comment
end
