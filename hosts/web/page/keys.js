// SPDX-License-Identifier: MIT
// The player's keys: each keydown asked of the program, whose rules, the window's too, say
// whether it is a key of the host (hosts/common/host_keys.h: fullscreen, study mode, the
// sound keys) or make it the program's key from its KeyboardEvent.code, KeyboardEvent.key
// and modifiers (hosts/common/program_keys.h); and where each key goes (the host's keys,
// study mode, the start, the program).

// The sound keys' controls by their number, each as the sound strip takes a control:
// { id, name, actsWhileHeld }, given by the program's module once it is created
// (addSoundKey); the same for every player.
export const SOUND_KEYS = new Map();

export function addSoundKey(id, name, actsWhileHeld) {
  SOUND_KEYS.set(id, { id, name, actsWhileHeld });
}

// The bytes of each of the two texts the program reads (web_host.cpp's page_key_text).
const KEY_TEXT_ROW = 64;
const encoder = new TextEncoder();

function writeKeyText(heap, at, text) {
  const { written } = encoder.encodeInto(text, heap.subarray(at, at + KEY_TEXT_ROW - 1));
  heap[at + written] = 0;
}

// Writes the keydown's code and key where `program` reads them; returns its modifiers as
// the program takes them.
function writeKey(program, event) {
  const at = program._page_key_text();
  writeKeyText(program.HEAPU8, at, event.code ?? '');
  writeKeyText(program.HEAPU8, at + KEY_TEXT_ROW, event.key ?? '');
  const modifier = (name) => event.getModifierState?.(name) ?? false;
  const altGraph = modifier('AltGraph');
  return (
    (event.ctrlKey && !altGraph ? 1 : 0) | (event.shiftKey ? 2 : 0) |
    (event.altKey && !altGraph ? 4 : 0) | (modifier('NumLock') ? 8 : 0)
  );
}

// Hands a keydown (or the end control's ESC, { code, key }) to `program`, the module of the
// run; true when it made a key for the program, which keeps it in its keyboard buffer.
export function pressKey(program, event) {
  if (!program) return false;
  return program._page_key_down(writeKey(program, event)) === 1;
}

const HOST_KEY_KINDS = ['fullscreen', 'study', 'sound', 'scaling'];

// The host's key a keydown is, { kind, control, acts } (control: the sound key's number;
// acts: false for a held key's repeat that does nothing), or null.
export function hostKeyOf(program, event) {
  if (!program) return null;
  const found = program._page_host_key(writeKey(program, event), event.repeat ? 1 : 0);
  if (found < 0) return null;
  if (found & 128) return { kind: 'look', control: 0, acts: (found & 64) !== 0 };
  return { kind: HOST_KEY_KINDS[found & 3], control: (found >> 2) & 15, acts: (found & 64) !== 0 };
}

// A key that works the focused control: Space and Enter on a button, anything on a slider.
function worksAControl(event) {
  const target = event.composedPath?.()[0];
  if (target?.localName === 'input') return true;
  return target?.localName === 'button' && (event.key === ' ' || event.key === 'Enter');
}

// Where a keydown goes, in this order; `to` is the player's side of it: hostKey(event) (the
// host's key it is, hostKeyOf's), toggleFullscreen(), toggleLook(), nextScaling(), wakeSound(), soundKey(control) (a
// sound key that acts), studyMode() (the open study mode, or null), waiting() (before the
// start, after the end, or paused), startsFrom(event) (a key that starts the player),
// start(), pause(), enterStudy() and press(event) (true when the program took it as a key).
//
// Tab and Shift+Tab always move the focus on, out of the playing picture too: the program
// has them, as it has any key, but never keeps them (it acts on ESC alone). Space holds the
// scene and plays it on, as in a video player. A button or slider with the focus keeps the
// keys that work it.
export function routeKey(event, to) {
  if (event.metaKey) return; // the system's and the browser's own keys
  const hostKey = to.hostKey(event);
  if (hostKey?.kind === 'fullscreen') {
    event.preventDefault();
    if (hostKey.acts) to.toggleFullscreen();
    return;
  }
  // F4: the CRT look on or off (picture.js), the page's as the window's.
  if (hostKey?.kind === 'look' && !event.ctrlKey && !event.altKey) {
    event.preventDefault();
    if (hostKey.acts) to.toggleLook();
    return;
  }
  // F6: the next scaling (picture.js), the page's as the window's.
  if (hostKey?.kind === 'scaling' && !event.ctrlKey && !event.altKey) {
    event.preventDefault();
    if (hostKey.acts) to.nextScaling();
    return;
  }
  if (event.key === 'Tab') {
    if (!to.studyMode() && !to.waiting()) to.press(event);
    return;
  }
  if (worksAControl(event)) {
    if (event.key === 'Escape' && !to.studyMode() && !to.waiting()) to.press(event);
    return;
  }
  // Ctrl and Alt keys stay the browser's (its shortcuts, Ctrl+F5 among them); while the
  // scene runs the program has them too, as its keyboard buffer did.
  if (event.ctrlKey || event.altKey) {
    if (!hostKey && !to.studyMode() && !to.waiting()) to.press(event);
    return;
  }
  to.wakeSound();
  // The sound keys (F7..F10) are the page's, like F11: they never reach the program.
  if (hostKey?.kind === 'sound') {
    event.preventDefault();
    if (hostKey.acts) to.soundKey(hostKey.control);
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
  if (event.key === ' ') {
    event.preventDefault();
    to.pause();
    return;
  }
  // While the scene runs F5 opens study mode; before the start and after the end it is the
  // browser's.
  if (hostKey?.kind === 'study') {
    event.preventDefault();
    to.enterStudy();
    return;
  }
  if (to.press(event)) event.preventDefault();
}
