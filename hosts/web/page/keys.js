// SPDX-License-Identifier: MIT
// The player's keys: each keydown handed to the program, whose shared key rule
// (hosts/common/program_keys.h, the window's too) makes it the program's key from its
// KeyboardEvent.code, KeyboardEvent.key and modifiers; the sound keys as the program gives
// them; and where each key the browser gives goes (the host's keys, the sound keys, study
// mode, the start, the program).

// The sound keys by KeyboardEvent.key, each as the sound strip takes a control:
// { id, name, actsWhileHeld }, given by the program's module once it is created
// (addSoundKey); the same for every player.
export const SOUND_KEYS = new Map();

export function addSoundKey(key, id, name, actsWhileHeld) {
  SOUND_KEYS.set(key, { id, name, actsWhileHeld });
}

// The bytes of each of the two texts the program reads (web_host.cpp's page_key_text).
const KEY_TEXT_ROW = 64;
const encoder = new TextEncoder();

function writeKeyText(heap, at, text) {
  const { written } = encoder.encodeInto(text, heap.subarray(at, at + KEY_TEXT_ROW - 1));
  heap[at + written] = 0;
}

// Hands a keydown (or the end control's ESC, { code, key }) to `program`, the module of the
// run; true when it made a key for the program, which keeps it in its keyboard buffer.
export function pressKey(program, event) {
  if (!program) return false;
  const at = program._page_key_text();
  writeKeyText(program.HEAPU8, at, event.code ?? '');
  writeKeyText(program.HEAPU8, at + KEY_TEXT_ROW, event.key ?? '');
  const modifier = (name) => event.getModifierState?.(name) ?? false;
  const altGraph = modifier('AltGraph');
  const modifiers =
    (event.ctrlKey && !altGraph ? 1 : 0) | (event.shiftKey ? 2 : 0) |
    (event.altKey && !altGraph ? 4 : 0) | (modifier('NumLock') ? 8 : 0);
  return program._page_key_down(modifiers) === 1;
}

// Where a keydown goes, in this order; `to` is the player's side of it: toggleFullscreen(),
// wakeSound(), soundKey(event) (true when the sound strip took it), studyMode() (the open
// study mode, or null), waiting() (before the start, after the end, or paused),
// startsFrom(event) (a key that starts the player), start(), enterStudy() and press(event)
// (true when the program took it as a key).
export function routeKey(event, to) {
  if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
    event.preventDefault();
    to.toggleFullscreen();
    return;
  }
  if (event.metaKey) return; // the system's and the browser's own keys
  // Ctrl and Alt keys stay the browser's (its shortcuts); while the scene runs the program
  // has them too, as its keyboard buffer did.
  if (event.ctrlKey || event.altKey) {
    if (!to.studyMode() && !to.waiting()) to.press(event);
    return;
  }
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
  if (to.press(event)) event.preventDefault();
}
