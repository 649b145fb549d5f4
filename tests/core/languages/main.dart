// expect: code 5, comment 2, blank 1
void main() {
  var s = '''
  // text
  ''';
  /* a /* b */ c */
}
