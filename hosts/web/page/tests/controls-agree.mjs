// SPDX-License-Identifier: MIT
// The page's sound controls against the program's: reads the JSON lines that
// sound_controls_table prints (the C++ rules) on standard input and checks that the page's
// controlled() and soundNote() give the same for each. Exit 1 on the first that differs.
//   sound_controls_table | node controls-agree.mjs
import { controlled, soundNote } from '../sound-strip.js';

let input = '';
for await (const chunk of process.stdin) input += chunk;
const cases = input.trim().split('\n').map((line) => JSON.parse(line));
if (cases.length === 0) {
  console.error('no cases on standard input');
  process.exit(1);
}
for (const { before, control, after, note } of cases) {
  const got = controlled(before, control);
  const gotNote = soundNote(got, control);
  if (JSON.stringify(got) !== JSON.stringify(after) || gotNote !== note) {
    console.error(`${control} from ${JSON.stringify(before)}: the page gives ` +
      `${JSON.stringify(got)} "${gotNote}", the program ${JSON.stringify(after)} "${note}"`);
    process.exit(1);
  }
}
console.log(`the page's sound controls agree with the program's (${cases.length} cases)`);
