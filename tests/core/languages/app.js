// expect: code 7, comment 5, blank 2
const a = 1;
const t = `template
// inside the template

${a}`;
/*
 * block
 */
const s = 'it\'s `not` a template'; // trailing
const u = `one line`;
// comment

