// expect: code 5, comment 2, blank 1
fun main() {
    val s = """
    /* text */
    """
    /* a /* nested */ b */
}
