// expect: code 7, comment 4, blank 1
fn main() {
    /* outer /* nested */
       still outer */
    let s = "a string
    // going on"; 
    let r = r#"raw "quoted"

"#;
    /// doc
}
