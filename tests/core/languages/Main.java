// expect: code 3, comment 4, blank 2
class Main {
    /**
     * Javadoc
     */
    int x; // trailing

}
