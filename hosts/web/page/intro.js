// SPDX-License-Identifier: MIT
// The player behind <grumflax-intro> (grumflax-intro.js), loaded on its first click: the
// program (intro-core.wasm, run on this thread by the web host, hosts/web/web_host.cpp) in
// the element's shadow tree, started on a click or a key, since sound may only start after
// one; after the closing screen a click or a key runs it again, afresh. The host calls the
// functions of `host` below; this file draws the display at every emulated retrace, keeps
// the keys, and runs the audio side in an AudioWorklet (speaker-worklet.js). The players of
// one page share one audio context, and one plays at a time: starting one pauses the
// others. The sound strip (sound-strip.js) sets the audio side's voice and volume; the
// moment (moment.js) is where a link or the attributes open the intro.
import createIntro from './intro-core.js';
import { createSoundStrip } from './sound-strip.js';
import { parseMoment, parseStart, parseFrame, formatMoment } from './moment.js';

const HERE = new URL('.', import.meta.url);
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

// The text mode's characters 0..255 (code page 437) as a string: the program's, given as it
// starts (host.setCodePage).
let CHARACTERS = '';

// Scan codes of the keyboard, by KeyboardEvent.code, and the codes of the keys that have one
// of their own (ESC, Enter, Backspace, Tab), by KeyboardEvent.key: the host's key table,
// given by the program as it starts (host.addKey, host.addNamedKey); the same for every
// player.
const SCAN_CODES = new Map();
const NAMED_KEYS = new Map();
// The sound keys by KeyboardEvent.key, each as the sound strip takes a control:
// { id, name, actsWhileHeld }, given by the program's module once it is created
// (host.addSoundKey).
const SOUND_KEYS = new Map();

// The player's part of the shadow tree, after the shell's poster and start button.
const STYLE = [
  '#display{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;',
  'background:#000;outline:none;touch-action:none}',
  '#box.idle #display{cursor:none}',
  '#screen,#text{width:min(100cqw,100cqh*4/3);height:min(100cqh,100cqw*3/4)}',
  '#screen{display:block;image-rendering:pixelated;background:#000}',
  '#text{position:relative;overflow:hidden;background:#000}',
  '#screen[hidden],#text[hidden],#display[hidden]{display:none}',
  '#text-rows{position:absolute;left:0;top:0;margin:0;transform-origin:0 0;',
  'font:14px/16px "DejaVu Sans Mono","Liberation Mono",Consolas,monospace;',
  'white-space:pre;color:#aaa}',
  '#text-rows>div{height:16px}',
  '#text-rows span{display:inline-block;height:16px;vertical-align:top}',
  '.blink{animation:blink 457ms step-end infinite}',
  '.cursor{position:absolute;width:1ch;height:2px;animation:cursor 229ms step-end infinite}',
  '@keyframes cursor{50%{visibility:hidden}}',
  '@keyframes blink{50%{color:transparent}}',
  '#overlay{z-index:1}',
  '.control{position:absolute;bottom:8px;z-index:2;display:flex;align-items:center;',
  'justify-content:center;min-width:26px;min-height:26px;padding:4px;line-height:0;',
  'color:#888;background:transparent;border:1px solid #333;cursor:pointer;opacity:.5;',
  'touch-action:manipulation}',
  '.control:hover,.control:focus-visible{opacity:1}',
  '#fullscreen{right:8px}',
  '#end{right:44px}',
  '#link{right:80px}',
  '#study-open{right:116px}',
  ':host(:fullscreen) #fullscreen{display:none}',
  ':host(:fullscreen) #end{right:8px}',
  ':host(:fullscreen) #link{right:44px}',
  ':host(:fullscreen) #study-open{right:80px}',
  ':host(:not([controls])) .control,:host(:not([controls])) #sound-strip{display:none}',
  '@media (pointer:coarse){.control{min-width:48px;min-height:48px;opacity:.7}',
  '#end{right:64px}#link{right:120px}#study-open{right:176px}}',
  '#again{position:absolute;left:50%;bottom:8px;z-index:2;transform:translateX(-50%);',
  'min-height:44px;padding:8px 16px;color:#aaa;background:rgba(0,0,0,.6);',
  'border:1px solid #555;cursor:pointer;font:16px "DejaVu Sans Mono",monospace;',
  'touch-action:manipulation}',
  '#again[hidden],#end[hidden],#note[hidden]{display:none}',
  '#note{position:absolute;left:8px;bottom:8px;z-index:3;max-width:60%;margin:0;color:#888;',
  'font:12px "DejaVu Sans Mono",monospace;pointer-events:none;overflow-wrap:anywhere}',
].join('');

const ICON = (path) =>
  '<svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" ' +
  `stroke-width="2"><path d="${path}"/></svg>`;

// The display, behind the start button.
const DISPLAY_MARKUP =
  '<div id="display" tabindex="-1" hidden>' +
  '<canvas id="screen" width="320" height="200" aria-label="the intro\'s screen"></canvas>' +
  '<div id="text" hidden aria-label="text screen"><pre id="text-rows"></pre></div></div>';

// The controls, after it in the order of Tab.
const CONTROLS_MARKUP =
  '<button id="end" class="control" type="button" hidden title="End the scene (ESC)" ' +
  `aria-label="end the scene">${ICON('M2 2l12 12M14 2L2 14')}</button>` +
  '<button id="fullscreen" class="control" type="button" ' +
  'title="Fullscreen (F11 or Alt+Enter)" aria-label="fullscreen">' +
  `${ICON('M1 6V1h5M10 1h5v5M15 10v5h-5M6 15H1v-5')}</button>` +
  '<button id="link" class="control" type="button" title="Copy a link to this moment" ' +
  `aria-label="copy a link to this moment">${ICON('M6 10l4-4M7 3l2-2 6 6-2 2M9 13l-2 2-6-6 2-2')}</button>` +
  '<button id="study-open" class="control" type="button" title="Study this frame (F5)" ' +
  `aria-label="study mode">${ICON('M2 3h12v8H2zM5 14h6M8 11v3')}</button>` +
  '<button id="again" type="button" hidden>click or press a key to watch again</button>' +
  '<p id="note" role="status" hidden></p>';

// The program's ways to the page are one `host` per player; the players share the audio
// context, the worklet's module and the speaker's program, made once for all.
const players = new Set();

// Why the page cannot have sound at all, or null when it may.
function whyNoSound() {
  if (typeof AudioContext === 'undefined') return 'this browser has no Web Audio';
  if (!window.isSecureContext) return 'sound needs a secure origin (https, or localhost)';
  if (typeof AudioWorkletNode === 'undefined') return 'this browser has no AudioWorklet';
  return null;
}

class NoSound extends Error {}

const audio = {
  context: null,
  wasm: null, // intro-speaker.wasm's bytes, for every run's audio side
  ready: null,

  // Once for all players: the context, the worklet's module and the speaker's program.
  prepare() {
    this.ready ??= (async () => {
      const reason = whyNoSound();
      if (reason) throw new NoSound(reason);
      const wasm = fetch(new URL('intro-speaker.wasm', HERE)).then((r) => {
        if (!r.ok) throw new Error(`intro-speaker.wasm: ${r.status}`);
        return r.arrayBuffer();
      });
      wasm.catch(() => {});
      try {
        this.context = new AudioContext({ latencyHint: 'interactive' });
      } catch (error) {
        throw new NoSound(`the browser gave no audio output (${error.message || error})`);
      }
      try {
        await this.context.audioWorklet.addModule(new URL('speaker-worklet.js', HERE).href);
      } catch {
        throw new NoSound('speaker-worklet.js could not be loaded');
      }
      try {
        this.wasm = await wasm;
      } catch {
        throw new NoSound('intro-speaker.wasm could not be loaded');
      }
    })();
    return this.ready;
  },

  close() {
    if (this.context && this.context.state !== 'closed') this.context.close().catch(() => {});
  },
};

// The moment the element opens at: its attributes, or the address for the intro's own page
// and the embed (the element's `address` is set by them).
function momentOf(element) {
  const moment = parseMoment(element.address ?? '');
  const problems = [...moment.problems];
  if (element.hasAttribute('start')) {
    moment.start = parseStart(element.getAttribute('start'));
    if (!moment.start) problems.push(`start="${element.getAttribute('start')}" is no HH:MM:SS.hh`);
  }
  if (element.hasAttribute('frame')) {
    moment.frame = parseFrame(element.getAttribute('frame'));
    if (!moment.frame) problems.push(`frame="${element.getAttribute('frame')}" is no frame number`);
  }
  moment.paused ||= element.hasAttribute('paused');
  moment.study ||= element.hasAttribute('study');
  for (const problem of problems) console.warn(`intro: ${problem}; left out`);
  return moment;
}

// Makes the player of `element` (a <grumflax-intro>) in its shadow tree, loads the program
// and prepares the sound; resolves once it can start. `shell` gives what the element's own
// script shares: isStartKey, startWords and loadFailure.
export async function createPlayer(element, shell) {
  const root = element.shadowRoot;
  const box = root.getElementById('box');
  root.querySelector('style').insertAdjacentHTML('afterend', `<style>${STYLE}</style>`);
  root.getElementById('overlay').insertAdjacentHTML('beforebegin', DISPLAY_MARKUP);
  root.getElementById('overlay').insertAdjacentHTML('afterend', CONTROLS_MARKUP);
  const $ = (id) => root.getElementById(id);
  const canvas = $('screen');
  const textScreen = $('text');
  const textRows = $('text-rows');
  const displayBox = $('display');
  const overlay = $('overlay');
  const prompt = $('prompt');
  const hint = $('hint');
  const note = $('note');
  const againButton = $('again');
  const endButton = $('end');
  const fullscreenButton = $('fullscreen');
  const linkButton = $('link');
  const poster = $('poster');
  const fill = element.hasAttribute('fill');
  const touchScreen = window.matchMedia('(pointer: coarse)').matches;
  const moment = momentOf(element);

  // What the player has done, for the tests and anyone curious (element.status, and
  // window.introStatus for the player last made or started).
  const status = {
    ready: false,
    started: false,
    ended: false,
    paused: false, // held on a frame: by a moment's `paused`, or another player started
    runs: 0, // runs of the program started, the first one included
    framesFinished: 0,
    retracesDrawn: 0,
    start: null, // the time of day the run started at, as HH:MM:SS.hh
    moment: formatMoment(moment),
    link: null, // the last link to a moment made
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
  element.status = status;
  window.introStatus = status;

  function mark(name) {
    status.timings[name] = performance.now();
  }

  // --- Display ---------------------------------------------------------------------------

  const display = {
    screen: 0,
    palette: 0,
    blanked: 0,
    levels: 0, // the 8-bit level of each 6-bit palette value, 64 bytes
    origin: 0,
    graphics: false,
    seeking: false, // running to the moment's frame: nothing is drawn until it is there
    lastRetrace: -1,
    loop: 0, // the drawing loop that runs; a new run's display starts its own
    context: canvas.getContext('2d', { alpha: false }),
    image: null,
    pixels: null,
    colours: new Uint32Array(256),

    open(screen, palette, blanked, levels, origin) {
      if (!this.context) return false;
      Object.assign(this, { screen, palette, blanked, levels, origin });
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
      if (retrace !== this.lastRetrace && this.graphics && !this.seeking) {
        this.lastRetrace = retrace;
        this.draw();
      }
      if (!status.ended || this.graphics) requestAnimationFrame((t) => this.retrace(t, loop));
    },

    draw() {
      const heap = intro.HEAPU8;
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
        poster.hidden = true;
      }
    },
  };

  // The 80x25 text screen from 4000 bytes of character and attribute pairs, row by row
  // (null: all blank, grey on black), with the cursor at its row and column (from 1).
  function showTextCells(cells, cursorRow, cursorColumn) {
    const rows = [];
    for (let row = 0; row < TEXT_ROWS; ++row) {
      const line = document.createElement('div');
      // Each run of cells of one attribute is a span, its text set once it is complete.
      let run = null;
      let runAttribute = -1;
      let text = '';
      for (let column = 0; column < TEXT_COLUMNS; ++column) {
        const at = (row * TEXT_COLUMNS + column) * 2;
        const character = cells ? cells[at] : 32;
        const attribute = cells ? cells[at + 1] : 7;
        if (attribute !== runAttribute) {
          if (run) run.textContent = text;
          run = document.createElement('span');
          run.style.color = TEXT_COLOURS[attribute & 15];
          run.style.backgroundColor = TEXT_COLOURS[(attribute >> 4) & 7];
          if (attribute & 128) run.className = 'blink';
          line.appendChild(run);
          runAttribute = attribute;
          text = '';
        }
        text += CHARACTERS[character];
      }
      run.textContent = text;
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
    const picture = textScreen.getBoundingClientRect();
    const natural = textRows.getBoundingClientRect();
    if (natural.width === 0 || natural.height === 0) return;
    const sx = picture.width / natural.width;
    const sy = picture.height / natural.height;
    textRows.style.transform = `scale(${sx}, ${sy})`;
  }

  // --- Keyboard --------------------------------------------------------------------------

  const pendingKeys = [];

  // A zero-ended ASCII string in the module's memory.
  function asciiAt(at) {
    const heap = intro.HEAPU8;
    let text = '';
    for (; heap[at] !== 0; ++at) text += String.fromCharCode(heap[at]);
    return text;
  }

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

  // Fullscreen: the element itself. Where the browser has no fullscreen for it (iPhones),
  // the element fills the window instead (`fullwindow`), and the button brings it back.
  function toggleFullscreen() {
    if (document.fullscreenElement === element) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!element.requestFullscreen || !document.fullscreenEnabled) {
      element.toggleAttribute('fullwindow');
      fitTextScreen();
      return;
    }
    element
      .requestFullscreen()
      // ESC belongs to the intro; holding it leaves fullscreen where the browser can lock it.
      .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
      .catch(() => element.toggleAttribute('fullwindow'));
  }

  // A key for the program, from a keydown or from the end control; false if it has none.
  function queueKey(event) {
    const key = keyOf(event);
    if (!key) return false;
    if (pendingKeys.length < PENDING_KEYS) pendingKeys.push(key);
    return true;
  }

  // The intro's own page gives it the page's keys; an element on another page takes those
  // made while it has the focus.
  (fill ? window : element).addEventListener('keydown', (event) => {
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
    // Study mode takes its own keys (study-panel.js); F5 enters and leaves it.
    if (studyMode) {
      studyMode.handleKey(event);
      return;
    }
    // Before the start and after the end the browser keeps its keys (F5, Tab, ...); the
    // keys that start are the element's.
    if (!running() || status.paused) {
      if (shell.isStartKey(event) && (fill || event.composedPath()[0] !== overlay)) {
        event.preventDefault();
        start();
      }
      return;
    }
    // While the scene runs F5 opens study mode; before the start and after the end it is the
    // browser's.
    if (event.key === 'F5') {
      event.preventDefault();
      enterStudy();
      return;
    }
    if (queueKey(event)) event.preventDefault();
  });

  // --- Sound -----------------------------------------------------------------------------

  // The small line that says what the player's sound is doing; null hides it.
  function showNote(text) {
    note.textContent = text || '';
    note.hidden = !text;
  }

  const sound = {
    node: null,
    failed: false, // no sound can be had, for good
    waiting: false, // the audio clock stands still; the page's timer runs the music
    report: { taken: 0, ticksLeft: 0, running: false },
    handovers: 0, // of this run; reports from before the last one are stale
    lastAudioTime: -1,
    lastAdvance: 0,
    suspendTimer: 0,

    // Everything but the start, which needs the user's gesture.
    async prepare() {
      try {
        await audio.prepare();
      } catch (error) {
        this.fail(error instanceof NoSound ? error.message : String(error));
        return;
      }
      this.connect();
    },

    get context() {
      return audio.context;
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
          processorOptions: { wasm: audio.wasm, sound: soundStrip.settings },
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
      // Phones: the music is what the page plays, so the silent switch does not mute it.
      try {
        if (navigator.audioSession) navigator.audioSession.type = 'playback';
      } catch {
        // a browser that refuses it keeps its own kind of audio session
      }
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
      audio.close();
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
      if (this.failed || !this.node || this.context.state === 'closed') return false;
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

    // The audio side holds its player while the scene is held, so both go on together.
    hold(held) {
      this.post({ type: 'hold', held });
      this.lastAdvance = performance.now();
    },

    // Lets the stop reach the audio side, then gives the audio device back, unless another
    // player uses it.
    release() {
      clearTimeout(this.suspendTimer);
      this.suspendTimer = setTimeout(() => {
        const anyRunning = [...players].some((p) => p.running());
        if (this.context && !this.failed && !anyRunning) this.context.suspend().catch(() => {});
      }, SUSPEND_AFTER_END_MS);
    },
  };

  const soundStrip = createSoundStrip(box, element, (settings) => sound.setSettings(settings), {
    muted: element.hasAttribute('muted'),
  });

  // The strip's rules: the program's (apps/intro-web/page_sound_rules.cpp), from the module
  // of the player's last run.
  const ruleArguments = (settings, control) => [
    settings.voice === 'clean' ? 1 : 0,
    settings.volume,
    settings.muted ? 1 : 0,
    control.id,
  ];
  const soundRules = {
    controlOfKey: (key) => SOUND_KEYS.get(key),
    control: (name) => [...SOUND_KEYS.values()].find((control) => control.name === name),
    controlled(settings, control) {
      const after = intro._page_sound_controlled(...ruleArguments(settings, control));
      return { voice: after & 1 ? 'clean' : 'speaker', volume: after >> 2, muted: (after & 2) !== 0 };
    },
    soundNote: (settings, control) =>
      asciiAt(intro._page_sound_note(...ruleArguments(settings, control))),
  };

  // --- The host's calls ------------------------------------------------------------------

  let intro = null; // the module, once created
  let release = null; // ends the hold of the program, while it is held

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
      const words = intro.HEAP32;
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
      SCAN_CODES.set(asciiAt(code), scan);
    },
    // One key with a code of its own: its KeyboardEvent.key (as addKey's name), its code and
    // its code with Shift.
    addNamedKey(key, code, shift) {
      NAMED_KEYS.set(asciiAt(key), { code, shift });
    },
    // One sound key: its KeyboardEvent.key (as addKey's name), its control's number, the
    // strip's name of it and whether it acts again while held.
    addSoundKey(key, id, name, actsWhileHeld) {
      SOUND_KEYS.set(asciiAt(key), { id, name: asciiAt(name), actsWhileHeld });
    },
    // The text screen's 256 characters, as UTF-16 code units.
    setCodePage(characters) {
      const units = intro.HEAPU16.subarray(characters >> 1, (characters >> 1) + 256);
      CHARACTERS = String.fromCharCode(...units);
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
      status.paused = false;
      mark('ended');
      sound.release();
      pendingKeys.length = 0;
      endButton.hidden = true;
      box.classList.remove('idle');
      againButton.hidden = false;
    },
  };

  // --- Start, hold, end, and start again --------------------------------------------------

  // The program runs: after the start and before its end.
  function running() {
    return status.started && !status.ended;
  }

  let starting = false; // a fresh module is on its way for the next run

  // Holds the scene on its frame (another player starts, or the moment says so).
  function pause() {
    if (!running() || status.paused) return;
    status.paused = true;
    sound.hold(true);
    showPaused();
  }

  function showPaused() {
    prompt.textContent = touchScreen ? 'paused: tap to play' : 'paused: click to play';
    hint.textContent = '';
    overlay.hidden = false;
  }

  // Only one player plays: the others hold.
  function holdTheOthers() {
    for (const other of players) if (other !== player) other.pause();
  }

  // Runs the program: the first time from the start button, then again after each end, each
  // time as a fresh module, with a fresh audio side; while paused, plays on.
  async function start() {
    if (status.paused) {
      holdTheOthers();
      status.paused = false;
      overlay.hidden = true;
      sound.hold(false);
      sound.start();
      displayBox.focus();
      const go = release;
      release = null;
      go?.();
      return;
    }
    if (running() || starting) return;
    starting = true;
    const again = status.ended;
    if (again) {
      try {
        intro = await createIntro({ introPage: host });
      } catch (error) {
        starting = false;
        againButton.textContent = shell.loadFailure();
        console.error('intro: the program could not be loaded again:', error);
        return;
      }
      sound.connect();
      Object.assign(status, { ended: false, framesFinished: 0, retracesDrawn: 0 });
      delete status.timings.firstFrame;
      delete status.timings.ended;
    }
    holdTheOthers();
    window.introStatus = status;
    status.started = true;
    status.runs += 1;
    // A moment that says paused holds on its frame the first time only.
    status.paused = moment.paused && status.runs === 1;
    starting = false;
    mark('start');
    overlay.hidden = true;
    displayBox.hidden = false;
    againButton.hidden = true;
    endButton.hidden = false;
    pendingKeys.length = 0;
    sound.start();
    if (status.paused) {
      sound.hold(true);
      showPaused();
    }
    displayBox.focus();
    intro.callMain([]);
  }

  // A link to the frame shown now, on the intro's own page.
  async function copyLink() {
    const now = {
      frame: status.framesFinished || null,
      start: parseStart(status.start ?? ''),
      paused: status.paused,
      study: moment.study,
    };
    const link = `${new URL('index.html', HERE).href}#${formatMoment(now)}`;
    status.link = link;
    try {
      await navigator.clipboard.writeText(link);
      showNote('The link to this moment is copied.');
    } catch {
      showNote(link); // no clipboard here: the link to copy by hand
    }
    setTimeout(() => note.textContent === 'The link to this moment is copied.' && showNote(null), 2000);
  }

  // --- Study mode (study-panel.js, loaded on its first use) ------------------------------

  let studyMode = null;
  let studyOpening = false;
  let studyFirst = true;

  // Opens study mode: at the moment's frame the first time when the moment says study,
  // otherwise at the live run's frame, from the time of day that run started. The live run
  // holds meanwhile; leaving goes back to it, ESC ends it with its closing screen.
  async function enterStudy() {
    if (studyMode || studyOpening) return;
    studyOpening = true;
    const wasPlaying = running() && !status.paused;
    if (running()) pause();
    const fromMoment = studyFirst && moment.study;
    studyFirst = false;
    const now = new Date();
    const clock = {
      hours: now.getHours(), minutes: now.getMinutes(), seconds: now.getSeconds(),
      hundredths: Math.floor(now.getMilliseconds() / 10),
    };
    const startTime =
      (fromMoment ? moment.start : parseStart(status.start ?? '')) ?? moment.start ?? clock;
    const frame = (fromMoment ? moment.frame : status.framesFinished) || 1;
    let lastAddress = 0;
    try {
      const { openStudy } = await import('./study-panel.js');
      studyMode = await openStudy(root, box, {
        start: startTime, frame, status,
        soundSettings: () => soundStrip.settings,
        onMoment(shown) {
          if (!fill || (!shown.paused && performance.now() - lastAddress < 500)) return;
          lastAddress = performance.now();
          history.replaceState(null, '', `#${formatMoment(shown)}`);
        },
        onLeave(why) {
          studyMode = null;
          if (fill) history.replaceState(null, '', location.pathname + location.search);
          if (why === 'end' && running()) {
            start();
            queueKey({ key: 'Escape', code: 'Escape' });
          } else if (wasPlaying) {
            start();
          }
          displayBox.focus();
        },
      });
    } catch (error) {
      console.error('intro: study mode could not be loaded:', error);
      showNote('Study mode could not be loaded.');
    }
    studyOpening = false;
  }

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
  $('study-open').addEventListener('click', () => enterStudy());
  linkButton.addEventListener('click', () => {
    copyLink();
    if (running()) displayBox.focus();
  });
  // A touch moving over the scene neither scrolls nor swipes the page away (nor back).
  displayBox.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
  element.addEventListener('pointerdown', () => sound.wake());
  // A new size of the box (the window, a rotation, fullscreen): the text screen follows;
  // the picture follows by itself.
  new ResizeObserver(fitTextScreen).observe(box);

  // The pointer hides over the scene once it has been still for a moment.
  let pointerIdleTimer = 0;
  element.addEventListener('pointermove', () => {
    box.classList.remove('idle');
    clearTimeout(pointerIdleTimer);
    pointerIdleTimer = setTimeout(() => {
      if (running()) box.classList.add('idle');
    }, POINTER_IDLE_MS);
  });

  const player = { start, pause, running, status, enterStudy };
  const [module] = await Promise.all([
    createIntro({ introPage: host }),
    sound.prepare(),
  ]);
  intro = module;
  if (SOUND_KEYS.size === 0) intro._page_sound_keys();
  soundStrip.useRules(soundRules);
  players.add(player);
  status.ready = true;
  mark('ready');
  if (moment.study) enterStudy();
  return player;
}
