// SPDX-License-Identifier: MIT
// The player's display: the 320x200 graphics drawn from the program's memory, and the 80x25
// text screen of the closing lines, both filling the same 4:3 picture. With WebGL2 the frames
// go out on the browser's refreshes in the cadence of its rate and scaled to its pixels
// (picture.js, loaded once the first frame shows); before that and without WebGL2, the newest
// state at every emulated retrace, 70 a second whatever the screen's rate, scaled by the
// browser.

export const SCREEN_WIDTH = 320;
export const SCREEN_HEIGHT = 200;
export const TEXT_COLUMNS = 80;
export const TEXT_ROWS = 25;
const RETRACE_MS = 1000 / 70;
const PICTURE_AFTER_FRAMES = 35;

// The text mode's characters 0..255 (code page 437) as a string and its 16 colours by
// attribute ('#rrggbb'): the program's, given as it starts (setCodePage, setTextColours);
// the same for every player.
let CHARACTERS = '';
let TEXT_COLOURS = [];

export function setCodePage(characters) {
  CHARACTERS = characters;
}

export function setTextColours(colours) {
  TEXT_COLOURS = colours;
}

// The facts of the text mode the page has from the program, as it has them.
export function textModeFacts() {
  return { characters: CHARACTERS, colours: [...TEXT_COLOURS] };
}

// The display of one player: `canvas` the graphics, `textScreen` and `textRows` the text
// screen, `memory()` the program's bytes (HEAPU8),
// `status` the player's, `firstFrame()` called when the first finished frame is drawn.
export function createDisplay({ canvas, textScreen, textRows, memory, status, firstFrame, showNote }) {
  // The 80x25 text screen from 4000 bytes of character and attribute pairs, row by row
  // (null: all blank, grey on black), with the cursor at its row and column (from 1).
  function showText(cells, cursorRow, cursorColumn) {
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
    // The screen's words, for those who cannot see its colours.
    const lines = rows.map((row) => row.textContent.trimEnd()).filter((line) => line.trim());
    textScreen.setAttribute('aria-label', lines.join('\n') || 'a blank text screen');
    fit();
  }

  // The text screen fills the same 4:3 picture as the graphics.
  function fit() {
    textRows.style.transform = '';
    const picture = textScreen.getBoundingClientRect();
    const natural = textRows.getBoundingClientRect();
    if (natural.width === 0 || natural.height === 0) return;
    const sx = picture.width / natural.width;
    const sy = picture.height / natural.height;
    textRows.style.transform = `scale(${sx}, ${sy})`;
  }

  return {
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
    picture: null, // picture.js's, once loaded (it stays null without WebGL2)
    pictureAsked: false,
    lastFrameRetrace: -3, // the retrace the program met before it last finished a frame
    image: null,
    pixels: null,
    colours: new Uint32Array(256),
    showText,
    fit,

    open(screen, palette, blanked, levels, origin) {
      if (!this.context) return false;
      Object.assign(this, { screen, palette, blanked, levels, origin });
      this.image = this.context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.picture?.restart();
      this.lastFrameRetrace = -3;
      const loop = ++this.loop;
      requestAnimationFrame((now) => this.retrace(now, loop));
      return true;
    },

    setGraphics(graphics) {
      this.graphics = graphics;
      canvas.hidden = !graphics;
      if (this.picture) this.picture.canvas.hidden = !graphics;
      textScreen.hidden = graphics;
      if (!graphics) showText(null, 1, 1); // a mode switch clears the text screen
      this.lastRetrace = -1;
    },

    // The program's clock from a new origin (after a seek, a hold).
    setOrigin(origin) {
      this.origin = origin;
      this.picture?.originMoved(this);
    },

    // A frame the program finished after meeting `retrace`.
    frameFinished(retrace) {
      this.lastFrameRetrace = retrace;
      this.picture?.frameFinished(this, retrace);
    },

    // Every animation frame: the picture the cadence names (with WebGL2), or at every
    // emulated retrace the newest state.
    retrace(now, loop) {
      if (loop !== this.loop) return;
      const retrace = Math.floor((now - this.origin) / RETRACE_MS);
      if (this.picture && this.graphics && !this.seeking) {
        if (this.picture.animationFrame(this, now, retrace)) this.drawn();
      } else if (retrace !== this.lastRetrace && this.graphics && !this.seeking) {
        this.lastRetrace = retrace;
        this.draw();
      }
      if (!status.ended || this.graphics) requestAnimationFrame((t) => this.retrace(t, loop));
    },

    draw() {
      this.convert();
      this.context.putImageData(this.image, 0, 0);
      this.drawn();
    },

    drawn() {
      status.retracesDrawn += 1;
      if (status.framesFinished > 0 && !status.timings.firstFrame) firstFrame();
      // The scaled picture once the scene has run a second: its files come after the first
      // frame's and the sound's.
      if (status.framesFinished >= PICTURE_AFTER_FRAMES && !this.pictureAsked) {
        this.pictureAsked = true;
        import('./picture.js').then((m) => m.attachPicture(this, canvas, status, showNote));
      }
    },

    // The program's screen through its palette into the 320x200 pixels.
    convert() {
      const heap = memory();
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
    },
  };
}
