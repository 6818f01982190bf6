// SPDX-License-Identifier: MIT
// The bridge between a player and its program (intro-core.wasm, run on this thread by the
// web host, hosts/web/web_host.cpp): the functions of `host` are those the host calls, each
// handed to the player's display, keys or sound; and the sound strip's rules, which are the
// program's (apps/intro-web/page_sound_rules.cpp).
import { addKey, addNamedKey, addSoundKey, SOUND_KEYS } from './keys.js';
import { setCodePage, TEXT_COLUMNS, TEXT_ROWS } from './display.js';

// A zero-ended ASCII string in the module's memory.
export function asciiAt(program, at) {
  const heap = program.HEAPU8;
  let text = '';
  for (; heap[at] !== 0; ++at) text += String.fromCharCode(heap[at]);
  return text;
}

// The host's side of one player: `program()` the module of its run, `moment` where it
// opens, `status` the player's, `display`, `keys` (its queue) and `sound` its parts, `mark`
// its timings, `programEnded()` the player's part of the end. Returns { host, playOn }:
// `host` for the module, `playOn()` ends the hold of the program, while it is held.
export function createBridge({ program, moment, status, display, keys, sound, mark, programEnded }) {
  let release = null;
  const host = {
    // The host's waits: the browser's turn, for about `ms`.
    sleep(ms) {
      const from = performance.now();
      return new Promise((wake) =>
        setTimeout(() => {
          status.sleptMs += performance.now() - from;
          wake();
        }, Math.max(0, ms)),
      );
    },
    // The program holds after a finished frame while the player is paused; resolves when it
    // plays on (null: it is not held).
    hold() {
      if (!status.paused) return null;
      return new Promise((resolve) => (release = resolve));
    },
    // The moment to open at, for the host: the start in hundredths since midnight (the wall
    // clock's now without one) and the frame to run to in virtual time (0 for none).
    moment(out) {
      const words = program().HEAP32;
      const s = moment.start;
      words[out >> 2] = s ? ((s.hours * 60 + s.minutes) * 60 + s.seconds) * 100 + s.hundredths : -1;
      words[(out >> 2) + 1] = moment.frame ?? 0;
    },
    started(hundredths) {
      const h = Math.floor(hundredths);
      status.start = [h / 360000, (h / 6000) % 60, (h / 100) % 60, h % 100]
        .map((n) => String(Math.floor(n)).padStart(2, '0'))
        .join(':')
        .replace(/:(\d\d)$/, '.$1');
    },
    seeking(on) {
      display.seeking = on;
      if (!on) mark('moment');
    },
    openDisplay(screen, palette, blanked, levels, origin) {
      return display.open(screen, palette, blanked, levels, origin);
    },
    // One key of the host's table: its KeyboardEvent.code (a zero-ended ASCII string in the
    // module's memory) and its scan code.
    addKey(code, scan) {
      addKey(asciiAt(program(), code), scan);
    },
    // One key with a code of its own: its KeyboardEvent.key (as addKey's name), its code and
    // its code with Shift.
    addNamedKey(key, code, shift) {
      addNamedKey(asciiAt(program(), key), code, shift);
    },
    // One sound key: its KeyboardEvent.key (as addKey's name), its control's number, the
    // strip's name of it and whether it acts again while held.
    addSoundKey(key, id, name, actsWhileHeld) {
      addSoundKey(asciiAt(program(), key), id, asciiAt(program(), name), actsWhileHeld);
    },
    // The text screen's 256 characters, as UTF-16 code units.
    setCodePage(characters) {
      const units = program().HEAPU16.subarray(characters >> 1, (characters >> 1) + 256);
      setCodePage(String.fromCharCode(...units));
    },
    setDisplayMode(graphics) {
      display.setGraphics(graphics);
    },
    frameFinished() {
      status.framesFinished += 1;
    },
    showText(cells, cursorRow, cursorColumn) {
      display.setGraphics(false);
      const bytes = program().HEAPU8.slice(cells, cells + TEXT_COLUMNS * TEXT_ROWS * 2);
      display.showText(bytes, cursorRow, cursorColumn);
    },
    nextKey() {
      return keys.next();
    },
    soundAvailable() {
      return sound.available();
    },
    handOver(bytes, entries, sentBefore, state) {
      const copy = program().HEAPU8.slice(bytes, bytes + entries * 5);
      sound.handOver(copy, entries, sentBefore, state);
    },
    sendEntries(bytes, entries) {
      const copy = program().HEAPU8.slice(bytes, bytes + entries * 5);
      sound.post({ type: 'entries', bytes: copy, entries });
    },
    stopSound() {
      sound.post({ type: 'stop' });
    },
    speakerReport(out) {
      const words = program().HEAP32;
      words[out >> 2] = sound.report.taken;
      words[(out >> 2) + 1] = sound.report.ticksLeft;
      words[(out >> 2) + 2] = sound.report.running ? 1 : 0;
    },
    programEnded() {
      programEnded();
    },
  };
  function playOn() {
    const go = release;
    release = null;
    go?.();
  }
  return { host, playOn };
}

// The sound strip's rules, from `program()`, the module of the player's last run.
export function soundRulesOf(program) {
  const ruleArguments = (settings, control) => [
    settings.voice === 'clean' ? 1 : 0,
    settings.volume,
    settings.muted ? 1 : 0,
    control.id,
  ];
  return {
    controlOfKey: (key) => SOUND_KEYS.get(key),
    control: (name) => [...SOUND_KEYS.values()].find((control) => control.name === name),
    controlled(settings, control) {
      const after = program()._page_sound_controlled(...ruleArguments(settings, control));
      return { voice: after & 1 ? 'clean' : 'speaker', volume: after >> 2, muted: (after & 2) !== 0 };
    },
    soundNote: (settings, control) =>
      asciiAt(program(), program()._page_sound_note(...ruleArguments(settings, control))),
  };
}
