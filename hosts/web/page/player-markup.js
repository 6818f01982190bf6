// SPDX-License-Identifier: MIT
// The player's part of the element's shadow tree, after the shell's poster and start button
// (grumflax-intro.js): the display, the controls, the "watch again" button and the note,
// with their style (in strings of one line: the site's files are served without
// indentation).

const STYLE = [
  '#display{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;',
  'background:#000;touch-action:none}',
  '#display:focus-visible{outline-offset:-3px}',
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
  // Light icons and borders on a dark backing of their own: 3:1 and more over any picture.
  '.control{position:absolute;bottom:8px;z-index:2;display:flex;align-items:center;',
  'justify-content:center;min-width:28px;min-height:28px;padding:5px;line-height:0;',
  'color:#e6e6e6;background:rgba(0,0,0,.75);border:1px solid #999;cursor:pointer;',
  'touch-action:manipulation}',
  '.control:hover{color:#fff;border-color:#fff}',
  '.control:focus-visible{outline-offset:2px}',
  '#fullscreen{right:8px}',
  '#end{right:46px}',
  '#link{right:84px}',
  '#study-open{right:122px}',
  ':host(:fullscreen) #fullscreen{display:none}',
  ':host(:fullscreen) #end{right:8px}',
  ':host(:fullscreen) #link{right:46px}',
  ':host(:fullscreen) #study-open{right:84px}',
  ':host(:not([controls])) .control,:host(:not([controls])) #sound-strip{display:none}',
  // Held, a player without controls still offers its end, for a touch screen.
  ':host(:not([controls])) #box.paused #end{display:flex;right:8px}',
  '@media (pointer:coarse){.control{min-width:48px;min-height:48px}',
  '#end{right:64px}#link{right:120px}#study-open{right:176px}}',
  '#again{position:absolute;left:50%;bottom:8px;z-index:2;transform:translateX(-50%);',
  'min-height:44px;padding:8px 16px;color:#e6e6e6;background:rgba(0,0,0,.75);',
  'border:1px solid #999;cursor:pointer;font:16px "DejaVu Sans Mono",monospace;',
  'touch-action:manipulation}',
  '#again[hidden],#end[hidden],#note[hidden]{display:none}',
  '#note{position:absolute;left:8px;bottom:44px;z-index:3;max-width:60%;margin:0;',
  'padding:4px 6px;color:#e6e6e6;background:rgba(0,0,0,.8);',
  'font:14px "DejaVu Sans Mono",monospace;pointer-events:none;overflow-wrap:anywhere}',
].join('');

const ICON = (path) =>
  '<svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" ' +
  'aria-hidden="true" focusable="false" ' +
  `stroke-width="2"><path d="${path}"/></svg>`;

// What the picture shows, for those who cannot see it.
export const PICTURE_WORDS =
  'a turning wire cube burning into a glowing fire grid, two faces, falling stars, two ' +
  'sliding logos, a text scroller and a palette pulse';

// The display, behind the start button: the picture, and the closing screen as text. It
// takes the focus while the scene runs (Tab and Shift+Tab move on from it).
const DISPLAY_MARKUP =
  '<div id="display" tabindex="-1" hidden>' +
  `<canvas id="screen" width="320" height="200" role="img"></canvas>` +
  '<div id="text" role="img" hidden><pre id="text-rows" aria-hidden="true"></pre></div></div>';

// The controls, after it in the order of Tab, left to right as they are seen.
const CONTROLS_MARKUP =
  '<button id="study-open" class="control" type="button" title="Study this frame (F5)" ' +
  `aria-label="study mode">${ICON('M2 3h12v8H2zM5 14h6M8 11v3')}</button>` +
  '<button id="link" class="control" type="button" title="Copy a link to this moment" ' +
  `aria-label="copy a link to this moment">${ICON('M6 10l4-4M7 3l2-2 6 6-2 2M9 13l-2 2-6-6 2-2')}</button>` +
  '<button id="end" class="control" type="button" hidden title="End the scene (ESC)" ' +
  `aria-label="end the scene">${ICON('M2 2l12 12M14 2L2 14')}</button>` +
  '<button id="fullscreen" class="control" type="button" ' +
  'title="Fullscreen (F11 or Alt+Enter)" aria-label="fullscreen">' +
  `${ICON('M1 6V1h5M10 1h5v5M15 10v5h-5M6 15H1v-5')}</button>` +
  '<button id="again" type="button" hidden>click or press a key to watch again</button>' +
  '<p id="note" hidden></p>';

// Adds the player's parts to `root`, the element's shadow root.
export function addPlayerParts(root) {
  root.querySelector('style').insertAdjacentHTML('afterend', `<style>${STYLE}</style>`);
  root.getElementById('overlay').insertAdjacentHTML('beforebegin', DISPLAY_MARKUP);
  root.getElementById('overlay').insertAdjacentHTML('afterend', CONTROLS_MARKUP);
}
