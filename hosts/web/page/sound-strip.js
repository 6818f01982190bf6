// SPDX-License-Identifier: MIT
// The sound's settings on the page and their control strip.
//
// The settings: the voice, the volume 0..100 and the mute, kept in localStorage between
// visits. What the sound keys and the strip's buttons do to them, and the note they show,
// are the program's rules, as every host has them (the sound keys of
// hosts/common/key_table.h, sound/sound_controls.cpp): the player gives them from the
// program's module once it is loaded (strip.useRules). Only createSoundStrip touches the
// page, so node runs the tests of the rest.
//
// The strip, at the player's top right: a mute button, a volume slider and the voice's
// switch, with a note for a moment after a sound key ("volume 70 %"). It shows while the
// pointer moves and fades away when it is still (not while the pointer is on it, nor while
// it has the focus: Tab reaches it after the player's other controls), and keeps its own
// style; the page hears of every change through onChange.

export const STORAGE_KEY = 'intro.sound';

export function defaultSoundSettings() {
  return { voice: 'speaker', volume: 100, muted: false };
}

const VALID = {
  voice: (v) => v === 'speaker' || v === 'clean',
  volume: (v) => Number.isInteger(v) && v >= 0 && v <= 100,
  muted: (v) => typeof v === 'boolean',
};

// The page's localStorage; reading it throws where the browser refuses storage.
const pageStorage = () => globalThis.localStorage;

// The saved settings, each bad value replaced by its default, with one warning for all of
// them. Nothing saved (or storage refused, as a private window may): the defaults, silently.
export function loadSoundSettings(storage = pageStorage, warn = console.warn) {
  const settings = defaultSoundSettings();
  let saved;
  try {
    saved = storage().getItem(STORAGE_KEY) ?? '{}';
  } catch {
    return settings;
  }
  try {
    saved = JSON.parse(saved);
  } catch {
    // left as the text, which is no settings
  }
  if (!saved || typeof saved !== 'object' || Array.isArray(saved)) {
    warn('intro: unreadable saved sound settings; the defaults are used');
    return settings;
  }
  const bad = [];
  for (const name of Object.keys(VALID)) {
    if (!(name in saved)) continue;
    if (VALID[name](saved[name])) settings[name] = saved[name];
    else bad.push(`${name} ${JSON.stringify(saved[name])}`);
  }
  if (bad.length) warn(`intro: bad saved sound settings (${bad}); the defaults are used`);
  return settings;
}

export function saveSoundSettings(settings, storage = pageStorage) {
  try {
    storage().setItem(STORAGE_KEY, JSON.stringify(settings));
  } catch {
    // storage full or refused: the settings hold for this visit only
  }
}

// The pointer still this long: the strip fades. A key's note shows this long (the strip
// awake as long as after a move).
const IDLE_MS = 2500;
const NOTE_MS = 1200;

// Its style (in strings of one line: the site's files are served without indentation).
const STYLE = [
  '#sound-strip{position:absolute;top:8px;right:8px;z-index:2;display:flex;gap:8px;',
  'align-items:center;padding:4px 8px;background:rgba(0,0,0,.8);border:1px solid #999;',
  'color:#e6e6e6;font:13px monospace;user-select:none;opacity:0;',
  'transition:opacity .4s;pointer-events:none}',
  '#sound-strip.awake,#sound-strip:hover,#sound-strip:focus-within{opacity:1;pointer-events:auto}',
  '#sound-strip button{min-width:44px;min-height:24px;font:inherit;color:inherit;',
  'background:rgba(0,0,0,.75);border:1px solid #999;cursor:pointer}',
  '#sound-strip input{width:90px;min-height:24px;margin:0;accent-color:#ccc}',
  '@media (pointer:coarse){#sound-strip button,#sound-strip input{min-height:44px}}',
].join('');

// The strip in `box` (in the player's shadow tree), awake while the pointer moves over
// `element`. `muted` starts it muted for this visit, without saving that.
export function createSoundStrip(box, element, onChange, { muted = false } = {}) {
  let settings = loadSoundSettings();
  if (muted) settings = { ...settings, muted: true };
  box.insertAdjacentHTML('beforeend', `<style>${STYLE}</style>`);
  box.insertAdjacentHTML(
    'beforeend',
    '<div id="sound-strip" role="group" aria-label="sound">' +
      '<button id="sound-mute" type="button" title="Mute (F7)"></button>' +
      '<input id="sound-volume" type="range" title="Volume (F8, F9)" aria-label="volume">' +
      '<button id="sound-voice" type="button" title="Voice (F10)"></button>' +
      '<span id="sound-note"></span></div>',
  );
  const [strip, mute, volume, voice, note] = ['strip', 'mute', 'volume', 'voice', 'note'].map(
    (name) => box.querySelector(`#sound-${name}`),
  );

  function show() {
    mute.textContent = settings.muted ? 'unmute' : 'mute';
    volume.value = settings.volume;
    voice.textContent = settings.voice;
    voice.setAttribute('aria-label', `voice: ${settings.voice}`);
    note.textContent = settings.muted ? 'muted' : `${settings.volume} %`;
    volume.setAttribute('aria-valuetext', note.textContent);
  }

  function change(next) {
    settings = next;
    saveSoundSettings(settings);
    show();
    onChange(settings);
  }

  let idleTimer = 0;
  let noteTimer = 0;
  function wake() {
    strip.classList.add('awake');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => strip.classList.remove('awake'), IDLE_MS);
  }
  // A key's note, with the strip awake to show it.
  function flashNote(text) {
    note.textContent = text;
    wake();
    clearTimeout(noteTimer);
    noteTimer = setTimeout(show, NOTE_MS);
  }

  // The program's rules (see useRules below): until they are there, the buttons and keys
  // do nothing, and the slider alone works.
  let rules = null;
  function act(control) {
    change(rules.controlled(settings, control));
  }
  // A click with the pointer gives the keys back to the intro; from the keyboard the control
  // keeps the focus.
  const giveBack = (event, control) => {
    if (event.detail > 0) control.blur();
  };
  mute.onclick = (event) => {
    giveBack(event, mute);
    if (rules) act(rules.control('mute'));
  };
  voice.onclick = (event) => {
    giveBack(event, voice);
    if (rules) act(rules.control('voice'));
  };
  volume.oninput = () => change({ ...settings, volume: Number(volume.value), muted: false });
  volume.onpointerup = () => volume.blur();
  element.addEventListener('pointermove', wake);
  element.addEventListener('pointerdown', wake);
  show();

  return {
    get settings() {
      return settings;
    },
    // Sets some of the settings (a script's volume or mute), kept as the strip's are.
    set(some) {
      change({ ...settings, ...some });
    },
    // The program's rules: control(name) the control of a button ('mute', 'voice') or of a
    // sound key (its number), controlled(settings, control) the settings after it and
    // soundNote(settings, control) the note it shows.
    useRules(programRules) {
      rules = programRules;
    },
    // A press of the sound key of control number `id` that acts (the program's rule says
    // which presses do: a held volume key goes on stepping, a held mute or voice key acts
    // once), with its note.
    soundKey(id) {
      const control = rules?.control(id);
      if (!control) return;
      act(control);
      flashNote(rules.soundNote(settings, control));
    },
  };
}
