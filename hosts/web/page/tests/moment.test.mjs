// SPDX-License-Identifier: MIT
// The moment an address names, without a browser: what is read, what is left out and said,
// that the page's links read back as they were written, and that no address, however
// broken, stops the parser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseMoment, formatMoment, formatStart, MAX_FRAME } from '../moment.js';

const NOON = { hours: 12, minutes: 0, seconds: 0, hundredths: 0 };

test('an address gives its frame, start and flags; bad values are left out and said', () => {
  const cases = [
    ['#frame=1234&start=12:00:00.00', { frame: 1234, start: NOON }, 0],
    ['?start=23:59:59.99&frame=1&paused', {
      frame: 1, start: { hours: 23, minutes: 59, seconds: 59, hundredths: 99 }, paused: true,
    }, 0],
    ['#study&frame=35', { frame: 35, study: true }, 0],
    ['', {}, 0],
    ['#frame=0', {}, 1], // frames count from 1, as the capture's
    [`#frame=${MAX_FRAME + 1}`, {}, 1],
    ['#frame=12a', {}, 1],
    ['#frame=-5', {}, 1],
    ['#start=24:00:00.00', {}, 1],
    ['#start=12:60:00.00', {}, 1],
    ['#start=1:00:00.00', {}, 1], // two digits a field
    ['#start', {}, 1],
    ['#frame=7&colour=red', { frame: 7 }, 0], // what the page does not know is ignored
    // A broken % escape (a link cut short) leaves its part out, with a word, and the rest in.
    ['#start=%', {}, 1],
    ['#frame=35&start=12:00:00.0%', { frame: 35 }, 1],
    ['#frame=3%3', {}, 1],
    ['#frame=%zz&start=12:00:00.00', { start: NOON }, 1],
    ['#frame=%E0%A4%A&paused', { paused: true }, 1], // half a character
    ['#frame=%ED%A0%80', {}, 1], // a lone surrogate
    ['#%&study', { study: true }, 1],
    ['#paus%65d&frame=%31%32', { paused: true, frame: 12 }, 0], // escapes that are whole
  ];
  for (const [address, expected, problems] of cases) {
    const m = parseMoment(address);
    const want = { start: null, frame: null, paused: false, study: false, ...expected };
    assert.deepEqual(
      { start: m.start, frame: m.frame, paused: m.paused, study: m.study },
      want,
      address,
    );
    assert.equal(m.problems.length, problems, `${address}: ${m.problems}`);
  }
});

test('study mode\'s bookmarks in an address: frames apart by commas, the bad ones said', () => {
  const cases = [
    ['#study&frame=700&marks=650,900', [650, 900], 0],
    ['#marks=5', [5], 0],
    ['#marks=5,,7', [5, 7], 1], // an empty one is no frame
    ['#marks=0,12a,3', [3], 2],
    ['#marks=', [], 1],
    ['#frame=9', [], 0],
  ];
  for (const [address, marks, problems] of cases) {
    const m = parseMoment(address);
    assert.deepEqual(m.marks, marks, address);
    assert.equal(m.problems.length, problems, `${address}: ${m.problems}`);
  }
});

test('a link the page writes reads back as the moment it was written from', () => {
  for (const moment of [
    { frame: 1234, start: NOON, paused: false, study: false, marks: [], player: null },
    { frame: 1, start: { hours: 0, minutes: 5, seconds: 9, hundredths: 7 }, paused: true, study: true, marks: [], player: null },
    { frame: MAX_FRAME, start: null, paused: false, study: false, marks: [], player: null },
    { frame: 700, start: NOON, paused: true, study: true, marks: [650, 900], player: null },
    // The player of a page of several, by its id, whatever characters it has.
    { frame: 822, start: NOON, paused: true, study: false, marks: [], player: 'intro 2&b=#' },
  ]) {
    const link = formatMoment(moment);
    const back = parseMoment(`#${link}`);
    assert.deepEqual(back.problems, [], link);
    assert.deepEqual({ ...back, problems: undefined }, { ...moment, problems: undefined }, link);
  }
  assert.equal(formatMoment({ frame: 1234, start: NOON }), 'frame=1234&start=12:00:00.00');
});

// The same random strings every run (a fixed seed): what is found once is found again.
function randomAddresses(count, seed) {
  let state = seed;
  const next = () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state;
  };
  const pieces = [
    '%', '%2', '%zz', '%41', '%E0', '%A4', '%ED%A0%80', '%F0%9F%98%80', '&', '=', '#', '?',
    'frame', 'start', 'paused', 'study', '12:00:00.00', '35', '0', '9', ':', '.', 'é', '\uD800',
    ' ', '+', 'marks', ',',
  ];
  const addresses = [];
  for (let i = 0; i < count; ++i) {
    let address = '';
    for (let n = next() % 12; n > 0; --n) address += pieces[next() % pieces.length];
    addresses.push(address);
  }
  return addresses;
}

test('no address stops the parser: what it reads is a moment, and a good part after any other is read', () => {
  for (const address of randomAddresses(20000, 30)) {
    for (const text of [address, `#${address}`, `${address}&frame=35&start=01:02:03.04`]) {
      const m = parseMoment(text);
      assert.ok(m.frame === null || (Number.isInteger(m.frame) && m.frame >= 1 && m.frame <= MAX_FRAME), text);
      assert.ok(m.start === null || /^\d\d:\d\d:\d\d\.\d\d$/.test(formatStart(m.start)), text);
      assert.equal(typeof m.paused, 'boolean', text);
      assert.equal(typeof m.study, 'boolean', text);
      assert.ok(m.marks.every((f) => Number.isInteger(f) && f >= 1 && f <= MAX_FRAME), text);
      assert.ok(m.problems.every((p) => typeof p === 'string'), text);
      if (text.endsWith('&frame=35&start=01:02:03.04')) {
        assert.equal(m.frame, 35, text);
        assert.equal(formatStart(m.start), '01:02:03.04', text);
      }
    }
  }
});
