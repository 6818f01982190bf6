// SPDX-License-Identifier: MIT
// The bridge between a player and its program (intro-core.wasm, run on this thread by the
// web host, hosts/web/web_host.cpp): the functions of `host` are those the host calls, each
// handed to the player's display or sound; and the sound strip's rules, which are the
// program's (apps/intro-web/page_sound_rules.cpp). The keys go the other way (keys.js).
import { addSoundKey, SOUND_KEYS } from './keys.js';
import { setCodePage, setTextColours, TEXT_COLUMNS, TEXT_ROWS } from './display.js';

const KEYS_SHOWN = 16;

// A zero-ended ASCII string in the module's memory.
export function asciiAt(program, at) {
  const heap = program.HEAPU8;
  let text = '';
  for (; heap[at] !== 0; ++at) text += String.fromCharCode(heap[at]);
  return text;
}

// The host's side of one player: `program()` the module of its run, `moment` where it
// opens, `status` the player's, `display` and `sound` its parts, `mark`
// its timings, `programEnded()` the player's part of the end; `seeked()` when the moment's
// frame is reached. Returns { host, playOn, retire }: `host` for the module, `playOn()` ends
// the hold of the program, while it is held, and `retire()` leaves the run for good (a seek
// starts a fresh one): its calls do nothing from then on and its waits never end.
export function createBridge({ program, moment, status, display, sound, mark, programEnded, seeked }) {
  let release = null;
  let retired = false;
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
      if (!on) {
        mark('moment');
        seeked?.();
      }
    },
    openDisplay(screen, palette, blanked, levels, origin) {
      return display.open(screen, palette, blanked, levels, origin);
    },
    // One sound key: its control's number, the strip's name of it (a zero-ended ASCII string
    // in the module's memory) and whether it acts again while held.
    addSoundKey(id, name, actsWhileHeld) {
      addSoundKey(id, asciiAt(program(), name), actsWhileHeld);
    },
    // The text screen's 256 characters, as UTF-16 code units.
    setCodePage(characters) {
      const units = program().HEAPU16.subarray(characters >> 1, (characters >> 1) + 256);
      setCodePage(String.fromCharCode(...units));
    },
    // The text mode's 16 colours, by attribute: 48 bytes of 8-bit red, green and blue.
    setTextColours(rgb) {
      const bytes = program().HEAPU8.subarray(rgb, rgb + 48);
      const hex = (k) => [0, 1, 2].map((c) => bytes[3 * k + c].toString(16).padStart(2, '0'));
      setTextColours(Array.from({ length: 16 }, (_, k) => `#${hex(k).join('')}`));
    },
    // The program's clock goes on from a new origin (after a seek, after a hold).
    clockOrigin(origin) {
      display.setOrigin(origin);
    },
    setDisplayMode(graphics) {
      display.setGraphics(graphics);
    },
    frameFinished(retrace) {
      status.framesFinished += 1;
      display.frameFinished(retrace);
    },
    showText(cells, cursorRow, cursorColumn) {
      display.setGraphics(false);
      const bytes = program().HEAPU8.slice(cells, cells + TEXT_COLUMNS * TEXT_ROWS * 2);
      display.showText(bytes, cursorRow, cursorColumn);
    },
    // A key the program took from its keyboard buffer: the last ones are in the status.
    keyTaken(code, scan) {
      status.keysTaken = [...status.keysTaken.slice(-(KEYS_SHOWN - 1)), [code, scan]];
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
  const never = () => new Promise(() => {});
  for (const [name, call] of Object.entries(host)) {
    const waits = name === 'sleep' || name === 'hold';
    host[name] = (...values) => (retired ? (waits ? never() : undefined) : call(...values));
  }
  function retire() {
    retired = true;
    release = null;
  }
  return { host, playOn, retire };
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
    control: (which) =>
      SOUND_KEYS.get(which) ?? [...SOUND_KEYS.values()].find((control) => control.name === which),
    controlled(settings, control) {
      const after = program()._page_sound_controlled(...ruleArguments(settings, control));
      return { voice: after & 1 ? 'clean' : 'speaker', volume: after >> 2, muted: (after & 2) !== 0 };
    },
    soundNote: (settings, control) =>
      asciiAt(program(), program()._page_sound_note(...ruleArguments(settings, control))),
  };
}
