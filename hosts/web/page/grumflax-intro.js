// SPDX-License-Identifier: MIT
// <grumflax-intro>: the intro as an element of any page, in a shadow tree of its own so
// that the host page's styles neither reach in nor out. Until the first click or tap it is
// only this file and its poster, so that a page of fifty players costs the posters; the
// player itself (intro.js with the program and its sound) is loaded then, or at once with
// `preload`. The attributes (docs/embed.md):
//   start="HH:MM:SS.hh"  the time of day the intro starts at (the wall clock's without it)
//   frame="N"            opens at frame N, reached in virtual time
//   paused               stops on that frame until played
//   muted                starts muted
//   controls             the ✕, the fullscreen, the link and the sound controls
//   study                opens in study mode
//   poster="URL"         the still shown before the start (poster.png beside this file)
//   preload              loads the player at once instead of on the first click
//   fill                 fills the window and takes the page's keys (the intro's own page)

// The shell's style: the box at 4:3, the poster, the start button. The player adds its own.
const STYLE = [
  ':host{display:block;position:relative;aspect-ratio:4/3;background:#000;overflow:hidden;',
  'contain:layout paint;user-select:none;-webkit-user-select:none}',
  ':host([hidden]){display:none}',
  ':host([fill]),:host([fullwindow]){position:fixed!important;inset:0!important;',
  'aspect-ratio:auto!important;width:auto!important;height:auto!important;margin:0!important;',
  'max-width:none!important;max-height:none!important;z-index:2147483647;',
  'overscroll-behavior:none}',
  '#box{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;',
  'container-type:size;background:#000}',
  '#poster{position:absolute;width:min(100cqw,100cqh*4/3);height:min(100cqh,100cqw*3/4);',
  'image-rendering:pixelated;object-fit:fill}',
  '#poster[hidden],#overlay[hidden]{display:none}',
  '#poster.unloaded{visibility:hidden}',
  '#overlay{position:absolute;inset:0;display:flex;flex-direction:column;gap:.8em;',
  'align-items:center;justify-content:center;width:100%;margin:0;padding:16px;border:0;',
  'background:rgba(0,0,0,.75);color:#e6e6e6;cursor:pointer;touch-action:manipulation;',
  'font:clamp(12px,4cqw,20px) "DejaVu Sans Mono",monospace;text-shadow:0 0 4px #000}',
  '#overlay[aria-disabled]{cursor:progress}',
  // The focus ring: 3 px of yellow, at least 3:1 against black and the dimmed poster.
  ':focus-visible{outline:3px solid #ffd24d;outline-offset:-6px}',
  '#hint{font-size:.7em;color:#ccc}',
  // Words for a screen reader only: the player's name in what it says.
  '.unseen{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);',
  'white-space:nowrap}',
].join('');

// Printable keys and Enter start; the browser keeps the others (F5, Tab, ...).
export function isStartKey(event) {
  return (
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey &&
    (event.key.length === 1 || event.key === 'Enter')
  );
}

// The words of the start button; `controls`: the player has its end button.
export function startWords(touch, fill, controls = true) {
  if (touch) return ['tap to start', controls ? 'the \u2715 button ends the scene' : 'a tap pauses'];
  return [fill ? 'click or press a key to start' : 'click to start',
    controls ? 'ESC (or the \u2715 button) ends the scene' : 'ESC ends the scene'];
}

// The player's name in what it says: its title, or its label.
export function playerName(element) {
  return element.getAttribute('title') || element.getAttribute('aria-label') || 'the intro';
}

const touchScreen = () => window.matchMedia('(pointer: coarse)').matches;

export class GrumflaxIntro extends HTMLElement {
  constructor() {
    super();
    this.attachShadow({ mode: 'open' });
    this.player = null; // once intro.js has made it
    this.loading = null;
    this.wanted = false; // clicked before the player was there
  }

  connectedCallback() {
    const root = this.shadowRoot;
    if (root.childElementCount) return;
    const poster = this.getAttribute('poster') ?? new URL('poster.png', import.meta.url).href;
    root.innerHTML =
      `<style>${STYLE}</style><div id="box" part="box" role="region">` +
      '<img id="poster" alt="" decoding="async" loading="lazy" class="unloaded">' +
      '<button id="overlay" type="button"><span id="name" class="unseen"></span>' +
      '<span id="prompt"></span><span id="hint"></span></button>' +
      '<p id="said" class="unseen" role="status"></p></div>';
    this.named();
    const image = root.getElementById('poster');
    // Fetched when it comes into view; shown once it is there (a missing one shows nothing).
    if (poster) {
      image.onload = () => image.classList.remove('unloaded');
      image.src = poster;
    } else {
      image.hidden = true;
    }
    this.overlay = root.getElementById('overlay');
    this.prompt = root.getElementById('prompt');
    this.overlay.addEventListener('click', () => this.play());
    // A press is the start of a click or a tap: the loading may start then.
    this.overlay.addEventListener('pointerdown', () => this.load(), { once: true });
    if (this.hasAttribute('fill')) {
      this.onPageKey = (event) => {
        if (this.player || !isStartKey(event)) return;
        event.preventDefault();
        this.play();
      };
      window.addEventListener('keydown', this.onPageKey);
      this.overlay.focus();
    }
    if (this.hasAttribute('preload')) {
      this.say('loading\u2026');
      this.overlay.setAttribute('aria-disabled', 'true');
      this.load();
    } else {
      this.sayStart();
    }
  }

  say(prompt, hint = '') {
    this.prompt.textContent = prompt;
    this.shadowRoot.getElementById('hint').textContent = hint;
  }

  // A change a screen reader says once, with the player's name.
  announce(words) {
    this.shadowRoot.getElementById('said').textContent = `${playerName(this)}: ${words}`;
  }

  // The player's name where it is said: its region and its start button.
  named() {
    const name = playerName(this);
    this.shadowRoot.getElementById('box').setAttribute('aria-label', name);
    this.shadowRoot.getElementById('name').textContent = `${name}: `;
  }

  static get observedAttributes() {
    return ['title', 'aria-label'];
  }

  attributeChangedCallback() {
    if (this.shadowRoot.childElementCount) this.named();
  }

  sayStart() {
    this.say(...startWords(touchScreen(), this.hasAttribute('fill'), this.hasAttribute('controls')));
  }

  // Loads the player once; a click made meanwhile starts it as soon as it is there. The
  // files it needs are asked for at once, side by side, rather than each when the one
  // before has named it.
  load() {
    if (!this.loading) preloadPlayer();
    this.loading ??= import(new URL('intro.js', import.meta.url).href)
      .then((module) => module.createPlayer(this, { isStartKey, startWords, playerName }))
      .then((player) => {
        this.player = player;
        if (this.pendingTime !== undefined) this.currentTime = this.pendingTime;
        if (this.pendingSound) player.sound.set(this.pendingSound);
        if (this.onPageKey) window.removeEventListener('keydown', this.onPageKey);
        this.overlay.removeAttribute('aria-disabled');
        if (this.wanted) player.start();
        else this.sayStart();
        this.dispatchEvent(new Event('ready'));
      })
      .catch((error) => {
        this.say(loadFailure());
        this.failed = true;
        console.error('intro: the program could not be loaded:', error);
      });
    return this.loading;
  }

  // The first click: the player is loaded and starts; later ones are the player's. As a
  // video's play(): resolves once the player is asked to play, rejects when it cannot load.
  play() {
    if (this.failed) return Promise.reject(new Error('the intro could not be loaded'));
    if (this.player) {
      this.player.start();
      return Promise.resolve();
    }
    this.wanted = true;
    this.clickedAt = performance.now();
    this.overlay.setAttribute('aria-disabled', 'true');
    this.say('starting\u2026');
    this.announce('starting');
    return this.load().then(() => {
      if (this.failed) throw new Error('the intro could not be loaded');
    });
  }

  pause() {
    this.player?.pause();
  }

  // The rest of a media element's API (docs/embed.md). The frame counts from 1, as the
  // capture's; the time is the frame's, at the scene's frames a second.
  get paused() {
    const s = this.player?.status;
    return !s || !s.started || s.ended || s.paused;
  }

  get ended() {
    return this.player?.status.ended ?? false;
  }

  get frame() {
    return this.player?.frame || 0;
  }

  set frame(n) {
    const frame = Math.floor(Number(n));
    if (!(frame >= 1)) throw new RangeError(`frame ${n} is no frame number`);
    this.player ? this.player.seek(frame) : this.setAttribute('frame', String(frame));
  }

  get currentTime() {
    const fps = this.player?.framesPerSecond;
    return fps && this.frame > 0 ? (this.frame - 1) / fps : 0;
  }

  set currentTime(seconds) {
    if (!(Number(seconds) >= 0)) throw new RangeError(`currentTime ${seconds} is no time`);
    // Before the player is loaded its rate is not known yet: the frame is set on the load.
    const fps = this.player?.framesPerSecond;
    if (fps) this.frame = Math.floor(Number(seconds) * fps + 1e-9) + 1;
    else this.pendingTime = seconds;
  }

  // The intro runs until ESC, its tune looping: a stream without an end.
  get duration() {
    return Infinity;
  }

  // The sound's settings: the strip's once the player is there; before, the script's are
  // kept for it (and the saved ones are the strip's to read).
  sound() {
    return this.player?.sound.settings ?? { volume: 100, muted: this.hasAttribute('muted'), ...this.pendingSound };
  }

  setSound(some) {
    if (this.player) this.player.sound.set(some);
    else this.pendingSound = { ...this.pendingSound, ...some };
    if (!this.player) this.dispatchEvent(new Event('volumechange'));
  }

  get volume() {
    return this.sound().volume / 100;
  }

  set volume(v) {
    if (!(v >= 0 && v <= 1)) throw new RangeError(`volume ${v} is outside 0..1`);
    this.setSound({ volume: Math.round(v * 100) });
  }

  get muted() {
    return this.sound().muted;
  }

  set muted(on) {
    this.setSound({ muted: Boolean(on) });
  }
}

// The player's files, for the browser to fetch together (once for all players).
const PRELOADS = [
  ['modulepreload', 'intro.js'], ['modulepreload', 'intro-core.js'],
  ['modulepreload', 'display.js'], ['modulepreload', 'keys.js'], ['modulepreload', 'sound.js'],
  ['modulepreload', 'bridge.js'], ['modulepreload', 'player-markup.js'],
  ['modulepreload', 'sound-strip.js'], ['modulepreload', 'moment.js'],
  ['preload', 'intro-core.wasm', 'fetch'], ['preload', 'intro-speaker.wasm', 'fetch'],
];
let preloaded = false;
function preloadPlayer() {
  if (preloaded) return;
  preloaded = true;
  for (const [rel, name, as] of PRELOADS) {
    const link = document.createElement('link');
    link.rel = rel;
    link.href = new URL(name, import.meta.url).href;
    link.crossOrigin = 'anonymous';
    if (as) link.as = as;
    document.head.appendChild(link);
  }
}

// Why the program could not be loaded, in a person's words; the details go to the console.
export function loadFailure() {
  if (typeof WebAssembly === 'undefined') return 'This browser cannot run WebAssembly.';
  if (!navigator.onLine) return 'The intro could not be loaded: the network is offline.';
  return 'The intro could not be loaded. Reload the page to try again.';
}

if (!customElements.get('grumflax-intro')) customElements.define('grumflax-intro', GrumflaxIntro);
