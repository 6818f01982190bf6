// SPDX-License-Identifier: MIT
// The player behind <grumflax-intro> (grumflax-intro.js), loaded on its first click: the
// program in the element's shadow tree, started on a click or a key, since sound may only
// start after one; after the closing screen a click or a key runs it again, afresh. This
// file puts the player together and holds its life: start, hold, end, start again, the
// controls, the link to a moment and the way into study mode. Its parts: the display
// (display.js), the keys (keys.js), the sound (sound.js, its strip sound-strip.js), the
// bridge the program calls (bridge.js), the shadow tree's parts (player-markup.js), the
// moment (moment.js) where a link or the attributes open the intro, and study mode
// (study-panel.js, loaded on its first use). The players of one page share one audio
// context, and one plays at a time: starting one pauses the others.
import createIntro from './intro-core.js';
import { createSoundStrip } from './sound-strip.js';
import { parseMoment, parseStart, parseFrame, formatMoment } from './moment.js';
import { createDisplay } from './display.js';
import { pressKey, hostKeyOf, routeKey, SOUND_KEYS } from './keys.js';
import { createSound } from './sound.js';
import { createBridge, soundRulesOf } from './bridge.js';
import { addPlayerParts, PICTURE_WORDS } from './player-markup.js';

const HERE = new URL('.', import.meta.url);
const POINTER_IDLE_MS = 2000; // the pointer still this long over the scene: hidden
const TIME_UPDATE_MS = 250; // timeupdate while playing, as often as a video's

// The players of the page.
const players = new Set();

// The moment the element opens at: its attributes, or the address for the intro's own page
// and the embed (the element's `address` is set by them).
// An element on another page takes the moment in that page's address when the moment names
// it (player=its id) or names no player and it is the page's first player: so a link a
// visitor copied on an archive's page opens there again.
function pageAddressOf(element) {
  const hash = location.hash;
  if (!hash) return '';
  const { player } = parseMoment(hash);
  const first = document.querySelector('grumflax-intro') === element;
  return player === element.id || (player === null && first) ? hash : '';
}

// The moment the element opens at: its attributes, and over them the address (the intro's
// own page and the embed set the element's `address`; other pages' players read theirs).
function momentOf(element) {
  const moment = { start: null, frame: null, paused: false, study: false, marks: [] };
  const problems = [];
  if (element.hasAttribute('start')) {
    moment.start = parseStart(element.getAttribute('start'));
    if (!moment.start) problems.push(`start="${element.getAttribute('start')}" is no HH:MM:SS.hh`);
  }
  if (element.hasAttribute('frame')) {
    moment.frame = parseFrame(element.getAttribute('frame'));
    if (!moment.frame) problems.push(`frame="${element.getAttribute('frame')}" is no frame number`);
  }
  const address = parseMoment(element.address ?? pageAddressOf(element));
  problems.push(...address.problems);
  moment.start = address.start ?? moment.start;
  moment.frame = address.frame ?? moment.frame;
  moment.marks = address.marks;
  moment.paused = address.paused || element.hasAttribute('paused');
  moment.study = address.study || element.hasAttribute('study');
  for (const problem of problems) console.warn(`intro: ${problem}; left out`);
  return moment;
}

// What the player has done, for the tests and anyone curious (element.status, and
// window.introStatus for the player last made or started).
function newStatus(moment) {
  return {
    ready: false,
    started: false,
    ended: false,
    paused: false, // held on a frame: by a moment's `paused`, or another player started
    held: false, // the program waits on the frame it finished once paused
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
}

// Fullscreen: the element itself. Where the browser has no fullscreen for it (iPhones),
// the element fills the window instead (`fullwindow`), and the button brings it back.
function toggleFullscreenOf({ element, display }) {
  if (document.fullscreenElement === element) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  if (!element.requestFullscreen || !document.fullscreenEnabled) {
    element.toggleAttribute('fullwindow');
    display.fit();
    return;
  }
  element
    .requestFullscreen()
    // ESC belongs to the intro; holding it leaves fullscreen where the browser can lock it.
    .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
    .catch(() => element.toggleAttribute('fullwindow'));
}

// As a media element: its events (the element holds the properties). The picture moves:
// playing once, then timeupdate now and then, until it stops.
function addMediaEvents(p) {
  let timeUpdates = 0; // the timer of timeupdate, while playing
  p.fire = (name) => p.element.dispatchEvent(new Event(name));
  p.playingNow = () => {
    if (timeUpdates) return;
    p.fire('playing');
    timeUpdates = setInterval(() => p.fire('timeupdate'), TIME_UPDATE_MS);
  };
  p.stoppedNow = () => {
    clearInterval(timeUpdates);
    timeUpdates = 0;
  };
}

// The runs of the program: each a fresh module with a bridge of its own; useModule makes it
// the player's, and the run before it is left for good. A seek is such a fresh run.
function addRuns(p) {
  const { moment, status, display, sound, mark } = p;
  let bridge = null; // the bridge of the run the module is for
  let seekAsked = false; // a seek of the script's runs: seeked when its frame is there

  function programEnded() {
    const wasPlaying = !status.paused;
    status.ended = true;
    status.paused = false;
    mark('ended');
    sound.release();
    p.endButton.hidden = true;
    p.box.classList.remove('idle', 'paused');
    p.againButton.hidden = false;
    p.element.announce('the scene has ended; the closing screen is shown');
    p.stoppedNow();
    p.fire('timeupdate');
    if (wasPlaying) p.fire('pause');
    p.fire('ended');
  }

  p.freshModule = async () => {
    const run = { module: null };
    const next = createBridge({
      program: () => run.module, moment, status, display, sound, mark, programEnded,
      seeked() {
        if (!seekAsked) return;
        seekAsked = false;
        p.fire('timeupdate');
        p.fire('seeked');
        if (!status.paused) p.playingNow();
      },
    });
    run.module = await createIntro({ introPage: next.host });
    return { module: run.module, bridge: next };
  };

  p.useModule = (fresh) => {
    bridge?.retire();
    bridge = fresh.bridge;
    p.intro = fresh.module;
  };

  p.playOn = () => bridge.playOn();

  // Goes to `frame` exactly: a fresh run from the same start, to that frame in virtual time
  // (as a link's moment), held there if the player was. Before the start and after the end
  // it is where the next run opens.
  p.seek = async (frame) => {
    moment.frame = frame;
    if (!p.running() || p.starting) return;
    p.starting = true;
    seekAsked = true;
    p.fire('seeking');
    let fresh;
    try {
      fresh = await p.freshModule();
    } catch (error) {
      p.starting = false;
      console.error('intro: the program could not be loaded for the seek:', error);
      return;
    }
    p.stoppedNow();
    p.useModule(fresh);
    sound.connect();
    moment.start = parseStart(status.start ?? '') ?? moment.start;
    Object.assign(status, { framesFinished: 0, retracesDrawn: 0 });
    p.starting = false;
    sound.start();
    if (status.paused) sound.hold(true);
    p.intro.callMain([]);
  };
}

// Start, hold, end, and start again.
function addLife(p) {
  const { element, status, sound, moment, box, overlay, displayBox } = p;

  // The program runs: after the start and before its end.
  p.running = () => status.started && !status.ended;

  // The paused state, seen (the start button over the held frame, and a way to end) and
  // said once.
  function showPaused() {
    p.prompt.textContent = p.touchScreen ? 'paused: tap to play' : 'paused: click or Space to play';
    p.hint.textContent =
      p.controls || p.touchScreen ? 'the \u2715 button ends the scene' : 'ESC ends the scene';
    overlay.hidden = false;
    box.classList.add('paused');
    element.announce('paused');
  }

  function showPlaying() {
    overlay.hidden = true;
    box.classList.remove('paused');
    element.announce('playing');
  }

  // Only one player plays: the others hold.
  function holdTheOthers() {
    for (const other of players) if (other !== p.player) other.pause();
  }

  // Holds the scene on its frame (another player starts, or the moment says so).
  p.pause = () => {
    if (!p.running() || status.paused) return;
    status.paused = true;
    sound.hold(true);
    showPaused();
    p.stoppedNow();
    p.fire('timeupdate');
    p.fire('pause');
  };

  // Runs the program: the first time from the start button, then again after each end, each
  // time as a fresh module, with a fresh audio side; while paused, plays on.
  p.start = async () => {
    if (status.paused) {
      holdTheOthers();
      status.paused = false;
      showPlaying();
      sound.hold(false);
      sound.start();
      displayBox.focus();
      p.fire('play');
      p.playOn();
      p.playingNow();
      return;
    }
    if (p.running() || p.starting) return;
    p.starting = true;
    const again = status.ended;
    if (again) {
      try {
        p.useModule(await p.freshModule());
      } catch (error) {
        p.starting = false;
        p.againButton.textContent = p.shell.loadFailure();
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
    p.starting = false;
    p.mark('start');
    showPlaying();
    displayBox.hidden = false;
    displayBox.tabIndex = 0;
    p.againButton.hidden = true;
    p.endButton.hidden = false;
    sound.start();
    if (status.paused) {
      sound.hold(true);
      showPaused();
    }
    displayBox.focus();
    if (!status.paused) p.fire('play');
    p.intro.callMain([]);
  };
}

// A link to the frame shown now: on the page the player is on (its `share` attribute
// names another), with the player's id when it has one; the intro's own page and the
// embed link to the intro's page.
async function copyLinkOf({ element, status, moment, showNote, note }) {
  const own = element.address !== undefined;
  const now = {
    frame: status.framesFinished || null,
    start: parseStart(status.start ?? ''),
    paused: status.paused,
    study: moment.study,
    player: own ? null : element.id || null,
  };
  const page = own ? new URL('index.html', HERE).href : location.href.replace(/#.*$/, '');
  const base = element.getAttribute('share') || page;
  const link = `${base.replace(/#.*$/, '')}#${formatMoment(now)}`;
  status.link = link;
  try {
    await navigator.clipboard.writeText(link);
    showNote('The link to this moment is copied.');
  } catch {
    // No clipboard here: the link to copy by hand.
    showNote(link, 'the link to this moment is shown, to copy');
  }
  setTimeout(() => note.textContent === 'The link to this moment is copied.' && showNote(null), 2000);
}

// The way into study mode (study-panel.js, loaded on its first use). Opens it at the
// moment's frame the first time when the moment says study, otherwise at the live run's
// frame, from the time of day that run started. The live run holds meanwhile; leaving goes
// back to it, ESC ends it with its closing screen.
function addStudyDoor(p) {
  const { status, moment } = p;
  let studyOpening = false;
  let studyFirst = true;
  p.studyMode = null;

  p.enterStudy = async () => {
    if (p.studyMode || studyOpening) return;
    studyOpening = true;
    const wasPlaying = p.running() && !status.paused;
    if (p.running()) p.pause();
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
      p.studyMode = await openStudy(p.root, p.box, {
        start: startTime, frame, status, marks: fromMoment ? moment.marks : [],
        soundSettings: () => p.soundStrip.settings,
        onMoment(shown) {
          if (!p.fill || (!shown.paused && performance.now() - lastAddress < 500)) return;
          lastAddress = performance.now();
          history.replaceState(null, '', `#${formatMoment(shown)}`);
        },
        onLeave(why) {
          // Only ESC leaves the panel now (F5 plays on inside it): the scene ends there.
          p.studyMode = null;
          if (why === 'end' && p.running()) {
            p.start();
            pressKey(p.intro, { key: 'Escape', code: 'Escape' });
          } else if (wasPlaying) {
            p.start();
          }
          p.displayBox.focus();
        },
      });
    } catch (error) {
      console.error('intro: study mode could not be loaded:', error);
      p.showNote('Study mode could not be loaded.');
    }
    studyOpening = false;
  };
}

// The keys, the controls, the clicks and touches on the scene, and the pointer.
function wireControls(p) {
  const { element, status, sound, display, box, overlay, displayBox, running, start, pause } = p;
  const toggleFullscreen = () => toggleFullscreenOf(p);

  // The intro's own page gives it the page's keys; an element on another page takes those
  // made while it has the focus.
  (p.fill ? window : element).addEventListener('keydown', (event) =>
    routeKey(event, {
      hostKey: (key) => hostKeyOf(p.intro, key),
      toggleFullscreen,
      nextScaling: () => display.picture?.next?.(p.showNote),
      toggleLook: () => {
        if (display.picture) display.picture.toggleLook(p.showNote);
        else import('./picture.js').then((m) => m.lookWithoutPicture(display, p.showNote));
      },
      wakeSound: () => sound.wake(),
      soundKey: (control) => p.soundStrip.soundKey(control),
      studyMode: () => p.studyMode,
      waiting: () => !running() || status.paused,
      startsFrom: (key) => p.shell.isStartKey(key) && (p.fill || key.composedPath()[0] !== overlay),
      start,
      pause() {
        pause();
        overlay.focus();
      },
      enterStudy: p.enterStudy,
      press: (key) => pressKey(p.intro, key),
    }),
  );

  p.againButton.addEventListener('click', start);
  // A click or a tap on the running scene holds it; the start button over it plays on.
  displayBox.addEventListener('click', () => {
    if (status.ended) {
      start();
    } else if (running() && !status.paused) {
      pause();
      overlay.focus();
    }
  });
  // After a click with the pointer the keys go back to the scene; a control worked from the
  // keyboard keeps the focus, so that Tab goes on from there.
  const backToTheScene = (event) => {
    if (running() && !status.paused && event.detail > 0) displayBox.focus();
  };
  // The end for those without a keyboard: the program sees ESC.
  p.endButton.addEventListener('click', (event) => {
    if (running()) pressKey(p.intro, { key: 'Escape', code: 'Escape' });
    if (status.paused) start();
    backToTheScene(event);
  });
  p.$('fullscreen').addEventListener('click', (event) => {
    toggleFullscreen();
    backToTheScene(event);
  });
  p.$('study-open').addEventListener('click', () => p.enterStudy());
  p.$('link').addEventListener('click', (event) => {
    copyLinkOf(p);
    backToTheScene(event);
  });
  // A touch moving over the scene neither scrolls nor swipes the page away (nor back).
  displayBox.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
  element.addEventListener('pointerdown', () => sound.wake());
  // A new size of the box (the window, a rotation, fullscreen): the text screen follows;
  // the picture follows by itself.
  new ResizeObserver(() => display.fit()).observe(box);

  // The pointer hides over the scene once it has been still for a moment.
  let pointerIdleTimer = 0;
  element.addEventListener('pointermove', () => {
    box.classList.remove('idle');
    clearTimeout(pointerIdleTimer);
    pointerIdleTimer = setTimeout(() => {
      if (running()) box.classList.add('idle');
    }, POINTER_IDLE_MS);
  });
}

// Makes the player of `element` (a <grumflax-intro>) in its shadow tree, loads the program
// and prepares the sound; resolves once it can start. `shell` gives what the element's own
// script shares: isStartKey, startWords, playerName and loadFailure. Its parts share `p`:
// the element's parts, the status, the display, the sound, and what each part adds to it.
export async function createPlayer(element, shell) {
  const root = element.shadowRoot;
  const box = root.getElementById('box');
  addPlayerParts(root);
  const $ = (id) => root.getElementById(id);
  const moment = momentOf(element);
  const status = newStatus(moment);
  const p = {
    element, shell, root, box, $, moment, status,
    displayBox: $('display'),
    overlay: $('overlay'),
    prompt: $('prompt'),
    hint: $('hint'),
    note: $('note'),
    againButton: $('again'),
    endButton: $('end'),
    fill: element.hasAttribute('fill'),
    touchScreen: window.matchMedia('(pointer: coarse)').matches,
    controls: element.hasAttribute('controls'),
    intro: null, // the module, once created
    starting: false, // a fresh module is on its way for the next run
    mark(name) {
      status.timings[name] = performance.now();
    },
    // The small line that says what the player's sound is doing, or a link to copy; null
    // hides it. A screen reader hears it once, with the player's name (`said` in its place).
    showNote(text, said = text) {
      p.note.textContent = text || '';
      p.note.hidden = !text;
      if (said) element.announce(said);
    },
  };
  const canvas = $('screen');
  const poster = $('poster');
  canvas.setAttribute('aria-label', `${shell.playerName(element)}: ${PICTURE_WORDS}`);
  element.status = status;
  window.introStatus = status;

  p.display = createDisplay({
    canvas, textScreen: $('text'), textRows: $('text-rows'), status, showNote: (text) => p.showNote(text),
    memory: () => p.intro.HEAPU8,
    firstFrame() {
      p.mark('firstFrame');
      performance.mark('intro-first-frame');
      poster.hidden = true;
      if (!status.paused) p.playingNow();
    },
  });
  p.sound = createSound({
    status, showNote: p.showNote,
    settings: () => p.soundStrip.settings,
    running: () => p.running(),
    anyRunning: () => [...players].some((other) => other.running()),
  });
  p.soundStrip = createSoundStrip(
    box,
    element,
    (settings) => {
      p.sound.setSettings(settings);
      p.fire('volumechange');
    },
    { muted: element.hasAttribute('muted') },
  );

  addMediaEvents(p);
  addRuns(p);
  addLife(p);
  addStudyDoor(p);
  wireControls(p);

  const { running } = p;
  const player = {
    start: p.start, pause: p.pause, running, status, enterStudy: p.enterStudy, seek: p.seek,
    // The frame shown (0 before the first), and the scene's frames a second, the program's.
    get frame() {
      return running() || status.ended ? status.framesFinished : 0;
    },
    framesPerSecond: 0,
    sound: p.soundStrip,
  };
  p.player = player;
  const [fresh] = await Promise.all([p.freshModule(), p.sound.prepare()]);
  p.useModule(fresh);
  const intro = p.intro;
  player.framesPerSecond = intro._page_frames_per_second();
  if (SOUND_KEYS.size === 0) intro._page_sound_keys();
  p.soundStrip.useRules(soundRulesOf(() => p.intro));
  players.add(player);
  status.ready = true;
  p.mark('ready');
  if (moment.study) p.enterStudy();
  return player;
}
