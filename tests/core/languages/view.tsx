// expect: code 3, comment 2, blank 2
export const View = () => <p>Hello</p>;
/** doc */
const q = `a
b`;

