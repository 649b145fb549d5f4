// expect: code 5, comment 2, blank 1
object App {
  val s = """
  // text
  """
  /* a /* b */ c */
}
