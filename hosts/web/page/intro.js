// SPDX-License-Identifier: MIT
// The page: loads the program (intro-core.wasm, run on this thread by the web host,
// hosts/web/web_host.cpp), waits for a click or a key, since sound may only start after
// one, then runs it; after the closing screen a click or a key runs it again, afresh. The
// host calls the functions of `host` below; this file draws the display at every emulated
// retrace, keeps the keys, and runs the audio side in an AudioWorklet (speaker-worklet.js).
// index.html keeps a click or a key made before this file has run (window.introEarly).
// The sound strip (sound-strip.js) sets the audio side's voice and volume.
import createIntro from './intro-core.js';
import { createSoundStrip } from './sound-strip.js';

const RETRACE_MS = 1000 / 70;
const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const TEXT_COLUMNS = 80;
const TEXT_ROWS = 25;
const PENDING_KEYS = 16;
const AUDIO_STALL_MS = 1500; // the audio clock standing still this long: the page's timer
const POINTER_IDLE_MS = 2000; // the pointer still this long over the scene: hidden
const SUSPEND_AFTER_END_MS = 200;

// The 16 colours of the text mode.
const TEXT_COLOURS = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];

// The text mode's characters 0..255 as Unicode (code page 437).
const CHARACTERS =
  '\u00a0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼' +
  ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' +
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// Scan codes of the keyboard, by KeyboardEvent.code: the host's table, given by the
// program as it starts (host.addKey).
const SCAN_CODES = new Map();

// What the page has done, for the tests and anyone curious (window.introStatus).
const status = {
  ready: false,
  started: false,
  ended: false,
  runs: 0, // runs of the program started, the first one included
  framesFinished: 0,
  retracesDrawn: 0,
  sound: 'none',
  audioTicks: 0, // timer ticks the audio side has run
  musicEntriesTaken: 0, // queue entries its player has taken
  audioPeak: 0, // the loudest sample it has rendered
  audioLastPeak: 0, // the loudest sample of its last report
  handovers: 0, // times the music went back to the audio side after its clock stood still
  sleptMs: 0, // time the program spent waiting, given to the browser
  keysTaken: [], // the last keys the program took, as [code, scan]
  timings: {},
};
window.introStatus = status;

const canvas = document.getElementById('screen');
const textScreen = document.getElementById('text');
const textRows = document.getElementById('text-rows');
const displayBox = document.getElementById('display');
const overlay = document.getElementById('overlay');
const prompt = document.getElementById('prompt');
const hint = document.getElementById('hint');
const note = document.getElementById('note');
const againButton = document.getElementById('again');
const endButton = document.getElementById('end');
const fullscreenButton = document.getElementById('fullscreen');
const early = window.introEarly || { wanted: false, isStartKey: () => false, stop() {} };
const touchScreen = window.matchMedia('(pointer: coarse)').matches;

function mark(name) {
  status.timings[name] = performance.now();
}

// --- Display -----------------------------------------------------------------------------

const display = {
  module: null,
  screen: 0,
  palette: 0,
  blanked: 0,
  levels: 0, // the 8-bit level of each 6-bit palette value, 64 bytes
  origin: 0,
  graphics: false,
  lastRetrace: -1,
  loop: 0, // the drawing loop that runs; a new run's display starts its own
  context: canvas.getContext('2d', { alpha: false }),
  image: null,
  pixels: null,
  colours: new Uint32Array(256),

  open(module, screen, palette, blanked, levels, origin) {
    if (!this.context) return false;
    Object.assign(this, { module, screen, palette, blanked, levels, origin });
    this.image = this.context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
    this.pixels = new Uint32Array(this.image.data.buffer);
    const loop = ++this.loop;
    requestAnimationFrame((now) => this.retrace(now, loop));
    return true;
  },

  setGraphics(graphics) {
    this.graphics = graphics;
    canvas.hidden = !graphics;
    textScreen.hidden = graphics;
    if (!graphics) showTextCells(null, 1, 1); // a mode switch clears the text screen
    this.lastRetrace = -1;
  },

  // Every emulated retrace, 70 a second whatever the screen's rate, shows the newest state.
  retrace(now, loop) {
    if (loop !== this.loop) return;
    const retrace = Math.floor((now - this.origin) / RETRACE_MS);
    if (retrace !== this.lastRetrace && this.graphics) {
      this.lastRetrace = retrace;
      this.draw();
    }
    if (!status.ended || this.graphics) requestAnimationFrame((t) => this.retrace(t, loop));
  },

  draw() {
    const heap = this.module.HEAPU8;
    const pixels = this.pixels;
    if (heap[this.blanked]) {
      pixels.fill(0xff000000);
    } else {
      // The display's DAC takes the low 6 bits of each value and shows it at the host's
      // level for it; the pixels are RGBA in memory order.
      const colours = this.colours;
      const levels = this.levels;
      for (let k = 0, p = this.palette; k < 256; ++k, p += 3) {
        const r = heap[levels + (heap[p] & 63)];
        const g = heap[levels + (heap[p + 1] & 63)];
        const b = heap[levels + (heap[p + 2] & 63)];
        colours[k] = 0xff000000 | (b << 16) | (g << 8) | r;
      }
      const screen = heap.subarray(this.screen, this.screen + SCREEN_WIDTH * SCREEN_HEIGHT);
      for (let i = 0; i < screen.length; ++i) pixels[i] = colours[screen[i]];
    }
    this.context.putImageData(this.image, 0, 0);
    status.retracesDrawn += 1;
    if (status.framesFinished > 0 && !status.timings.firstFrame) {
      mark('firstFrame');
      performance.mark('intro-first-frame');
    }
  },
};

// The 80x25 text screen from 4000 bytes of character and attribute pairs, row by row
// (null: all blank, grey on black), with the cursor at its row and column (from 1).
function showTextCells(cells, cursorRow, cursorColumn) {
  const rows = [];
  for (let row = 0; row < TEXT_ROWS; ++row) {
    const line = document.createElement('div');
    let run = null;
    let runAttribute = -1;
    for (let column = 0; column < TEXT_COLUMNS; ++column) {
      const at = (row * TEXT_COLUMNS + column) * 2;
      const character = cells ? cells[at] : 32;
      const attribute = cells ? cells[at + 1] : 7;
      if (attribute !== runAttribute) {
        run = document.createElement('span');
        run.style.color = TEXT_COLOURS[attribute & 15];
        run.style.backgroundColor = TEXT_COLOURS[(attribute >> 4) & 7];
        if (attribute & 128) run.className = 'blink';
        line.appendChild(run);
        runAttribute = attribute;
      }
      run.textContent += CHARACTERS[character];
    }
    rows.push(line);
  }
  // The cursor: the cell's bottom lines in its foreground colour, blinking.
  const cursor = document.createElement('i');
  cursor.className = 'cursor';
  cursor.style.left = `${cursorColumn - 1}ch`;
  cursor.style.top = `${(cursorRow - 1) * 16 + 13}px`;
  const under = cells ? cells[((cursorRow - 1) * TEXT_COLUMNS + cursorColumn - 1) * 2 + 1] : 7;
  cursor.style.backgroundColor = TEXT_COLOURS[under & 15];
  textRows.replaceChildren(...rows, cursor);
  fitTextScreen();
}

// The text screen fills the same 4:3 picture as the graphics.
function fitTextScreen() {
  textRows.style.transform = '';
  const box = textScreen.getBoundingClientRect();
  const natural = textRows.getBoundingClientRect();
  if (natural.width === 0 || natural.height === 0) return;
  const sx = box.width / natural.width;
  const sy = box.height / natural.height;
  textRows.style.transform = `scale(${sx}, ${sy})`;
}

// --- Keyboard ----------------------------------------------------------------------------

const pendingKeys = [];

function keyOf(event) {
  const scan = SCAN_CODES.get(event.code) || 0;
  if (event.key === 'Escape') return { code: 27, scan };
  if (event.key === 'Enter') return { code: 13, scan };
  if (event.key === 'Backspace') return { code: 8, scan };
  if (event.key === 'Tab') return { code: 9, scan };
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    if (code < 128) return { code, scan };
  }
  // Keys without a character: code 0 and the scan code.
  return scan ? { code: 0, scan } : null;
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  document.documentElement
    .requestFullscreen()
    // ESC belongs to the intro; holding it leaves fullscreen where the browser can lock it.
    .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
    .catch(() => {});
}

// A key for the program, from a keydown or from the end control; false if it has none.
function queueKey(event) {
  const key = keyOf(event);
  if (!key) return false;
  if (pendingKeys.length < PENDING_KEYS) pendingKeys.push(key);
  return true;
}

window.addEventListener('keydown', (event) => {
  if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
    event.preventDefault();
    toggleFullscreen();
    return;
  }
  if (event.ctrlKey || event.metaKey || event.altKey) return; // the browser's own keys
  sound.wake();
  // The sound keys (F7..F10) are the page's, like F11: they never reach the program.
  if (soundStrip.handleKey(event)) {
    event.preventDefault();
    return;
  }
  // Before the start and after the end the browser keeps its keys (F5, Tab, ...); the
  // keys that start are those index.html names.
  if (!running()) {
    if (early.isStartKey(event)) {
      event.preventDefault();
      start();
    }
    return;
  }
  if (queueKey(event)) event.preventDefault();
});

// --- Sound -------------------------------------------------------------------------------

// Why the page cannot have sound at all, or null when it may.
function whyNoSound() {
  if (typeof AudioContext === 'undefined') return 'this browser has no Web Audio';
  if (!window.isSecureContext) return 'sound needs a secure origin (https, or localhost)';
  if (typeof AudioWorkletNode === 'undefined') return 'this browser has no AudioWorklet';
  return null;
}

// The small line that says what the page's sound is doing; null hides it.
function showNote(text) {
  note.textContent = text || '';
  note.hidden = !text;
}

const sound = {
  context: null,
  node: null,
  wasm: null, // intro-speaker.wasm, for every run's audio side
  failed: false, // no sound can be had, for good
  waiting: false, // the audio clock stands still; the page's timer runs the music
  report: { taken: 0, ticksLeft: 0, running: false },
  handovers: 0, // of this run; reports from before the last one are stale
  lastAudioTime: -1,
  lastAdvance: 0,
  suspendTimer: 0,

  // Everything but the start, which needs the user's gesture.
  async prepare(wasm) {
    const reason = whyNoSound();
    if (reason) {
      this.fail(reason);
      return;
    }
    try {
      this.context = new AudioContext({ latencyHint: 'interactive' });
    } catch (error) {
      this.fail(`the browser gave no audio output (${error.message || error})`);
      return;
    }
    try {
      await this.context.audioWorklet.addModule('speaker-worklet.js');
    } catch {
      this.fail('speaker-worklet.js could not be loaded');
      return;
    }
    try {
      this.wasm = await wasm;
    } catch {
      this.fail('intro-speaker.wasm could not be loaded');
      return;
    }
    this.connect();
  },

  // A fresh audio side for a run of the program.
  connect() {
    if (this.failed) return;
    if (this.node) {
      this.node.port.onmessage = null;
      this.node.disconnect();
    }
    try {
      this.node = new AudioWorkletNode(this.context, 'intro-speaker', {
        numberOfInputs: 0,
        outputChannelCount: [1],
        processorOptions: { wasm: this.wasm, sound: soundStrip.settings },
      });
    } catch (error) {
      this.fail(`the audio side could not start (${error.message || error})`);
      return;
    }
    this.node.port.onmessage = (event) => this.receive(event.data);
    this.node.connect(this.context.destination);
    this.report = { taken: 0, ticksLeft: 0, running: false };
    this.handovers = 0;
    this.waiting = false;
    showNote(null);
    status.sound = 'prepared';
  },

  start() {
    clearTimeout(this.suspendTimer);
    this.lastAudioTime = -1;
    this.lastAdvance = performance.now();
    this.wake();
  },

  // Asks for the audio device again when something else took it (another tab, a call, a
  // device switch); browsers let that happen on the user's gesture.
  wake() {
    if (this.context && !this.failed && this.context.state !== 'running' && running()) {
      this.context.resume().catch(() => {});
    }
  },

  fail(reason) {
    if (this.failed) return;
    this.failed = true;
    status.sound = `no sound: ${reason}`;
    showNote(`No sound: ${reason}. The intro runs silently.`);
    console.warn(`intro: no sound: ${reason}; the music plays silently`);
    if (this.node) this.node.port.onmessage = null;
    this.node = null;
    if (this.context) this.context.close().catch(() => {});
  },

  receive(message) {
    if (message.type === 'report') {
      if (message.handover !== this.handovers) return; // sent before the last handover
      this.report = message;
      status.audioTicks = message.ticks;
      status.musicEntriesTaken = message.taken;
      status.audioPeak = Math.max(status.audioPeak, message.peak);
      status.audioLastPeak = message.peak;
    } else if (message.type === 'ready') {
      if (status.sound === 'prepared') status.sound = 'ready';
    } else if (message.type === 'error') {
      this.fail(`the audio side failed: ${message.message}`);
    }
  },

  // Whether the audio side runs the timer: it must exist and its clock must move. While the
  // clock stands still the page's timer runs the music; when it moves again, the host hands
  // the music back (handOver).
  available() {
    if (this.failed || !this.node) return false;
    const now = performance.now();
    const t = this.context.currentTime;
    if (t !== this.lastAudioTime) {
      this.lastAudioTime = t;
      this.lastAdvance = now;
      if (this.waiting) {
        this.waiting = false;
        showNote(null);
      }
      if (status.sound !== 'prepared' && t > 0) status.sound = 'running';
      return true;
    }
    if (now - this.lastAdvance > AUDIO_STALL_MS && !this.waiting) {
      this.waiting = true;
      status.sound = 'waiting for the audio clock';
      showNote('Sound paused: waiting for the audio device. The intro goes on.');
    }
    return !this.waiting;
  },

  handOver(bytes, entries, sentBefore, state) {
    this.handovers += 1;
    status.handovers += 1;
    // Until the audio side answers, the player stands as it was handed over.
    this.report = { taken: sentBefore, ticksLeft: state.ticksLeft, running: state.started };
    this.post({ type: 'handover', handover: this.handovers, bytes, entries, sentBefore, state });
  },

  post(message) {
    if (this.node && !this.failed) this.node.port.postMessage(message);
  },

  setSettings(settings) {
    this.post({ type: 'sound', settings });
  },

  // Lets the stop reach the audio side, then gives the audio device back.
  release() {
    clearTimeout(this.suspendTimer);
    this.suspendTimer = setTimeout(() => {
      if (this.context && !this.failed && !running()) this.context.suspend().catch(() => {});
    }, SUSPEND_AFTER_END_MS);
  },
};

const soundStrip = createSoundStrip((settings) => sound.setSettings(settings));

// --- The host's calls --------------------------------------------------------------------

let intro = null; // the module, once created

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
  openDisplay(screen, palette, blanked, levels, origin) {
    return display.open(intro, screen, palette, blanked, levels, origin);
  },
  // One key of the host's table: its KeyboardEvent.code (a zero-ended ASCII string in the
  // module's memory) and its scan code.
  addKey(code, scan) {
    const heap = intro.HEAPU8;
    let name = '';
    for (let at = code; heap[at] !== 0; ++at) name += String.fromCharCode(heap[at]);
    SCAN_CODES.set(name, scan);
  },
  setDisplayMode(graphics) {
    display.setGraphics(graphics);
  },
  frameFinished() {
    status.framesFinished += 1;
  },
  showText(cells, cursorRow, cursorColumn) {
    display.setGraphics(false);
    const bytes = intro.HEAPU8.slice(cells, cells + TEXT_COLUMNS * TEXT_ROWS * 2);
    showTextCells(bytes, cursorRow, cursorColumn);
  },
  nextKey() {
    const key = pendingKeys.shift();
    if (!key) return -1;
    status.keysTaken = [...status.keysTaken.slice(-(PENDING_KEYS - 1)), [key.code, key.scan]];
    return key.code | (key.scan << 8);
  },
  soundAvailable() {
    return sound.available();
  },
  handOver(bytes, entries, sentBefore, state) {
    const copy = intro.HEAPU8.slice(bytes, bytes + entries * 5);
    sound.handOver(copy, entries, sentBefore, state);
  },
  sendEntries(bytes, entries) {
    sound.post({ type: 'entries', bytes: intro.HEAPU8.slice(bytes, bytes + entries * 5), entries });
  },
  stopSound() {
    sound.post({ type: 'stop' });
  },
  speakerReport(out) {
    const words = intro.HEAP32;
    words[out >> 2] = sound.report.taken;
    words[(out >> 2) + 1] = sound.report.ticksLeft;
    words[(out >> 2) + 2] = sound.report.running ? 1 : 0;
  },
  programEnded() {
    status.ended = true;
    mark('ended');
    sound.release();
    pendingKeys.length = 0;
    endButton.hidden = true;
    document.body.classList.remove('idle');
    againButton.hidden = false;
  },
};

// --- Start, end, and start again ----------------------------------------------------------

// The program runs: after the start and before its end.
function running() {
  return status.started && !status.ended;
}

let starting = false; // a fresh module is on its way for the next run

// Runs the program: the first time from the start overlay, then again after each end, each
// time as a fresh module, with a fresh audio side.
async function start() {
  if (running() || starting) return;
  if (!status.ready) {
    early.wanted = true; // the click counts; the program follows as soon as it is loaded
    return;
  }
  starting = true;
  const again = status.ended;
  if (again) {
    try {
      intro = await createIntro({ introPage: host });
    } catch (error) {
      starting = false;
      againButton.textContent = loadFailure();
      console.error('intro: the program could not be loaded again:', error);
      return;
    }
    sound.connect();
    Object.assign(status, { ended: false, framesFinished: 0, retracesDrawn: 0 });
    delete status.timings.firstFrame;
    delete status.timings.ended;
  }
  status.started = true;
  status.runs += 1;
  starting = false;
  mark('start');
  overlay.hidden = true;
  againButton.hidden = true;
  endButton.hidden = false;
  pendingKeys.length = 0;
  sound.start();
  displayBox.focus();
  intro.callMain([]);
}

overlay.addEventListener('click', start);
againButton.addEventListener('click', start);
displayBox.addEventListener('click', () => {
  if (status.ended) start();
  else displayBox.focus();
});
// The end for those without a keyboard: the program sees ESC.
endButton.addEventListener('click', () => {
  if (running()) queueKey({ key: 'Escape', code: 'Escape' });
  displayBox.focus();
});
fullscreenButton.addEventListener('click', () => {
  toggleFullscreen();
  if (running()) displayBox.focus();
});
// A touch moving over the scene neither scrolls nor swipes the page away (nor back).
displayBox.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
document.addEventListener('pointerdown', () => sound.wake());
window.addEventListener('resize', fitTextScreen);
document.addEventListener('fullscreenchange', fitTextScreen);

// The pointer hides over the scene once it has been still for a moment.
let pointerIdleTimer = 0;
document.addEventListener('pointermove', () => {
  document.body.classList.remove('idle');
  clearTimeout(pointerIdleTimer);
  pointerIdleTimer = setTimeout(() => {
    if (running()) document.body.classList.add('idle');
  }, POINTER_IDLE_MS);
});

function showStartPrompt() {
  prompt.textContent = touchScreen ? 'tap to start' : 'click or press a key to start';
  hint.textContent = touchScreen
    ? 'the \u2715 button ends the scene'
    : 'ESC (or the \u2715 button) ends the scene';
  overlay.removeAttribute('aria-disabled');
}

// Why the program could not be loaded, in a person's words; the details go to the console.
function loadFailure() {
  if (typeof WebAssembly === 'undefined') return 'This browser cannot run WebAssembly.';
  if (!navigator.onLine) return 'The intro could not be loaded: the network is offline.';
  return 'The intro could not be loaded. Reload the page to try again.';
}

async function load() {
  const speakerWasm = fetch('intro-speaker.wasm').then((r) => {
    if (!r.ok) throw new Error(`intro-speaker.wasm: ${r.status}`);
    return r.arrayBuffer();
  });
  speakerWasm.catch(() => {});
  const [module] = await Promise.all([
    createIntro({ introPage: host }),
    sound.prepare(speakerWasm),
  ]);
  intro = module;
  status.ready = true;
  mark('ready');
  early.stop();
  showStartPrompt();
  if (early.wanted) start();
}

load().catch((error) => {
  early.stop();
  prompt.textContent = loadFailure();
  hint.textContent = '';
  console.error('intro: the program could not be loaded:', error);
});
