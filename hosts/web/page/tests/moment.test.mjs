// SPDX-License-Identifier: MIT
// The moment an address names, without a browser: what is read, what is left out and said,
// and that the page's links read back as they were written.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseMoment, formatMoment, MAX_FRAME } from '../moment.js';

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

test('a link the page writes reads back as the moment it was written from', () => {
  for (const moment of [
    { frame: 1234, start: NOON, paused: false, study: false },
    { frame: 1, start: { hours: 0, minutes: 5, seconds: 9, hundredths: 7 }, paused: true, study: true },
    { frame: MAX_FRAME, start: null, paused: false, study: false },
  ]) {
    const link = formatMoment(moment);
    const back = parseMoment(`#${link}`);
    assert.deepEqual(back.problems, [], link);
    assert.deepEqual({ ...back, problems: undefined }, { ...moment, problems: undefined }, link);
  }
  assert.equal(formatMoment({ frame: 1234, start: NOON }), 'frame=1234&start=12:00:00.00');
});
