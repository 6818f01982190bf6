// SPDX-License-Identifier: MIT
// The player's keys: the host's key table, given by the program as it starts, the keys
// waiting for the program, and where each key the browser gives goes (the host's keys, the
// sound keys, study mode, the start, the program).

const PENDING_KEYS = 16;

// Scan codes of the keyboard, by KeyboardEvent.code, and the codes of the keys that have one
// of their own (ESC, Enter, Backspace, Tab), by KeyboardEvent.key: the host's key table,
// given by the program as it starts (addKey, addNamedKey); the same for every player.
const SCAN_CODES = new Map();
const NAMED_KEYS = new Map();
// The sound keys by KeyboardEvent.key, each as the sound strip takes a control:
// { id, name, actsWhileHeld }, given by the program's module once it is created
// (addSoundKey).
export const SOUND_KEYS = new Map();

export function addKey(code, scan) {
  SCAN_CODES.set(code, scan);
}

export function addNamedKey(key, code, shift) {
  NAMED_KEYS.set(key, { code, shift });
}

export function addSoundKey(key, id, name, actsWhileHeld) {
  SOUND_KEYS.set(key, { id, name, actsWhileHeld });
}

// The program's key of a KeyboardEvent: { code, scan }, or null for none.
function keyOf(event) {
  const scan = SCAN_CODES.get(event.code) || 0;
  const named = NAMED_KEYS.get(event.key);
  if (named) return { code: event.shiftKey ? named.shift : named.code, scan };
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    if (code < 128) return { code, scan };
  }
  // Keys without a character: code 0 and the scan code.
  return scan ? { code: 0, scan } : null;
}

// The keys waiting for the program of one player; `status.keysTaken` keeps the last ones it
// took.
export function createKeyQueue(status) {
  const pending = [];
  return {
    // A key for the program, from a keydown or from the end control; false if it has none.
    queue(event) {
      const key = keyOf(event);
      if (!key) return false;
      if (pending.length < PENDING_KEYS) pending.push(key);
      return true;
    },
    // The next key as the program takes it (code | scan << 8), or -1 for none.
    next() {
      const key = pending.shift();
      if (!key) return -1;
      status.keysTaken = [...status.keysTaken.slice(-(PENDING_KEYS - 1)), [key.code, key.scan]];
      return key.code | (key.scan << 8);
    },
    clear() {
      pending.length = 0;
    },
  };
}

// Where a keydown goes, in this order; `to` is the player's side of it: toggleFullscreen(),
// wakeSound(), soundKey(event) (true when the sound strip took it), studyMode() (the open
// study mode, or null), waiting() (before the start, after the end, or paused),
// startsFrom(event) (a key that starts the player), start(), enterStudy() and queue(event).
export function routeKey(event, to) {
  if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
    event.preventDefault();
    to.toggleFullscreen();
    return;
  }
  if (event.ctrlKey || event.metaKey || event.altKey) return; // the browser's own keys
  to.wakeSound();
  // The sound keys (F7..F10) are the page's, like F11: they never reach the program.
  if (to.soundKey(event)) {
    event.preventDefault();
    return;
  }
  // Study mode takes its own keys (study-panel.js); F5 enters and leaves it.
  const studyMode = to.studyMode();
  if (studyMode) {
    studyMode.handleKey(event);
    return;
  }
  // Before the start and after the end the browser keeps its keys (F5, Tab, ...); the
  // keys that start are the element's.
  if (to.waiting()) {
    if (to.startsFrom(event)) {
      event.preventDefault();
      to.start();
    }
    return;
  }
  // While the scene runs F5 opens study mode; before the start and after the end it is the
  // browser's.
  if (event.key === 'F5') {
    event.preventDefault();
    to.enterStudy();
    return;
  }
  if (to.queue(event)) event.preventDefault();
}
