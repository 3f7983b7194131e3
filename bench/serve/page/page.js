// The live panel: one WebSocket to the bench, which pushes the panel's scene once and then every
// update's delta and state as it makes them, and takes the pilot's inputs. The page draws the panel
// with the bench's own renderer built for the browser (panel.mjs), the whole panel or, as
// `/?window=NAME`, one of its panel windows. A page whose connection drops says so, keeps its last
// picture and connects again.
'use strict';

const canvas = document.getElementById('panel');
const context = canvas.getContext('2d');
const $ = (id) => document.getElementById(id);

const kDragFlag = 0x800000;
const kMaxLog = 200;
const kFirstRetryMs = 250;
const kLastRetryMs = 4000;
const kRecordHeaderBytes = 9;
const kWindowMarginPx = 8; // as the page's style keeps around the panel
const kSceneRecord = 1;
const kDeltaRecord = 2;
// The panel window this page shows, or null for the whole panel.
const windowName = new URLSearchParams(location.search).get('window');
// Well inside the two seconds after which the bench lets go of a press it has not heard of.
const kHoldingEveryMs = 500;
// The cursors areas ask for: 1 increases, 2 decreases, the others press.
const kCursors = {
  1: cursorOf('+'),
  2: cursorOf('\u2212'),
};

let socket = null;
let retryMs = kFirstRetryMs;
let areas = [];
let names = {};
let readings = {}; // by token: [unit, scale, offset], the value as a pilot reads it
let gauges = [];
let paused = false;
let recording = '';
let heard = false; // sounds play from the first update on that follows the connection's opening
let holding = null; // the pointer (a mouse, a finger or a pen) whose press holds the panel's mouse down
let outlines = false;
let showing = { x: 0, y: 0 }; // the corner of what the page shows, on the panel
// The renderer, made once; the records are taken, and the panel drawn, in the order they came.
const made = import('/panel.mjs').then(({ PanelRenderer }) => PanelRenderer.create());
let drawing = Promise.resolve();
let editing = null; // the value last typed, { token, value }, until the state shows it
const held = new Set();
// Controls the pilot changed whose change the bench has not shown yet: they keep the pilot's value.
const changing = new Map();

function cursorOf(sign) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><circle cx="12" cy="12" r="9" ` +
    `fill="#222" stroke="#fff" stroke-width="2"/><text x="12" y="17" font-size="16" font-family="sans-serif" ` +
    `text-anchor="middle" fill="#fff">${sign}</text></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}") 12 12, pointer`;
}

// What the page says; a refusal (or a value that is no number) stays until the next edit is
// taken, or something else is said.
function status(text, refusal = false) {
  $('status').textContent = text;
  if (refusal) $('status').dataset.refusal = '1';
  else delete $('status').dataset.refusal;
}

// An input for the bench, PATH?QUERY as the HTTP routes take it; false when it cannot be sent.
function send(input) {
  if (!socket || socket.readyState !== WebSocket.OPEN) {
    status('not sent: the page is not connected to the bench');
    return false;
  }
  socket.send(input);
  return true;
}

// A binary message: records one after the other, each its kind (u8), the update's number and its
// length (u32 each) and its bytes: a scene, deflated, which the browser inflates itself, or a delta.
async function takeRecords(renderer, buffer) {
  const view = new DataView(buffer);
  let number = 0;
  for (let at = 0; at + kRecordHeaderBytes <= buffer.byteLength;) {
    const kind = view.getUint8(at);
    number = view.getUint32(at + 1, true);
    const length = view.getUint32(at + 5, true);
    const bytes = new Uint8Array(buffer, at + kRecordHeaderBytes, length);
    at += kRecordHeaderBytes + length;
    if (kind === kSceneRecord) {
      const inflating = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      renderer.loadScene(await new Response(inflating).arrayBuffer());
    } else if (kind === kDeltaRecord) {
      renderer.applyDelta(bytes);
    }
  }
  drawPanel(renderer);
  canvas.dataset.frame = number;
}

// The panel as the renderer last took it, or the page's window of it, with the mouse areas
// outlined when the pilot asks.
function drawPanel(renderer) {
  const { width, height, pixels } = renderer.draw({ mouseAreas: outlines });
  const image = new ImageData(pixels, width, height);
  let box = { x: 0, y: 0, width, height };
  if (windowName !== null) {
    box = renderer.windows.find((w) => w.name === windowName);
    if (!box) {
      status(`this panel has no window "${windowName}"`);
      return;
    }
    $('closed').hidden = box.open;
  }
  if (canvas.width !== box.width || canvas.height !== box.height) {
    canvas.width = box.width;
    canvas.height = box.height;
    fitWindow();
  }
  showing = box;
  context.putImageData(image, -box.x, -box.y, box.x, box.y, box.width, box.height);
  canvas.dataset.tick = renderer.tick;
}

// What the renderer refuses leaves it as it was, behind the bench: the page connects again, and
// is sent the scene afresh.
function takePanel(live, buffer) {
  drawing = drawing.then(async () => takeRecords(await made, buffer)).catch((e) => {
    status(`the panel could not be drawn: ${e.message}`);
    live.close();
  });
}

// A window's page fills the screen with its window, enlarged or shrunk to fit.
function fitWindow() {
  if (windowName === null) return;
  const scale = Math.min((innerWidth - 2 * kWindowMarginPx) / canvas.width,
    (innerHeight - 2 * kWindowMarginPx) / canvas.height);
  canvas.style.width = `${Math.max(1, Math.floor(canvas.width * scale))}px`;
  canvas.style.height = `${Math.max(1, Math.floor(canvas.height * scale))}px`;
}
window.addEventListener('resize', fitWindow);

// A view that the pilot changed redraws the panel as it stands.
function redraw() {
  drawing = drawing.then(async () => drawPanel(await made)).catch(() => {});
}

function tokenText(token) { return `0x${token.toString(16)} (${token})`; }

// A value as the field shows it: to four places, or whole from a million up, so that it fits;
// what is typed over it is sent as typed.
function readable(value) {
  if (Number.isInteger(value)) return String(value);
  return Math.abs(value) >= 1e6 ? value.toFixed(0) : String(Number(value.toFixed(4)));
}

function showVariables(variables) {
  const body = $('variables').tBodies[0];
  for (const [token, value] of variables) {
    let row = body.querySelector(`tr[data-token="${token}"]`);
    if (!row) {
      row = document.createElement('tr');
      row.dataset.token = token;
      row.innerHTML = '<td></td><td></td><td><input></td><td class="reads"></td>';
      row.cells[0].textContent = tokenText(token);
      row.cells[1].textContent = names[token] || '';
      const input = row.querySelector('input');
      input.setAttribute('aria-label', `value of ${names[token] || tokenText(token)}`);
      input.addEventListener('change', () => setVariable(token, input.value));
      const after = [...body.rows].find((r) => Number(r.dataset.token) > token);
      body.insertBefore(row, after || null);
    }
    const input = row.querySelector('input');
    if (document.activeElement !== input) input.value = value === null ? 'not a number' : readable(value);
    row.cells[3].textContent = reading(token, value);
    editShown(token, value);
  }
}

// The value in the unit a pilot reads it in, where the bench knows one.
function reading(token, value) {
  const unit = readings[token];
  if (!unit || value === null) return '';
  const [name, scale, offset] = unit;
  const shown = value * scale + offset;
  return `${Math.abs(shown) >= 100 ? shown.toFixed(0) : Number(shown.toFixed(Math.abs(shown) >= 10 ? 1 : 4))} ${name}`;
}

function setVariable(token, text) {
  const value = Number(text.trim());
  if (text.trim() === '' || !Number.isFinite(value)) {
    status(`"${text}" is not a number`, true);
    return;
  }
  if (send(`/api/set?token=${token}&value=${encodeURIComponent(String(value))}`)) editing = { token, value };
}

// An edit the bench has taken, as its state shows it: what was said of an edit before is old.
function editShown(token, value) {
  if (!editing || editing.token !== token || value === null || Math.abs(value - editing.value) > 1e-9 * Math.max(1, Math.abs(value))) return;
  editing = null;
  if ($('status').dataset.refusal) status('');
}

function showNote(note) {
  const item = document.createElement('li');
  item.className = note.kind;
  item.dataset.kind = note.kind;
  const time = document.createElement('time');
  time.textContent = `${note.time_s.toFixed(1)} s`;
  item.append(time, note.text);
  const log = $('log');
  if (note.kind === 'event') item.dataset.event = note.event;
  // The same event again in one drag takes the last line's place.
  if (note.again && log.firstChild && log.firstChild.dataset.event === String(note.event)) log.firstChild.remove();
  log.prepend(item);
  while (log.children.length > kMaxLog) log.lastChild.remove();
  if (note.kind === 'module') status(note.text);
  if (note.kind === 'sound' && note.sound && heard) {
    const sound = new Audio(`/sound/${encodeURIComponent(note.sound)}`);
    // A browser plays sounds only once the page has been clicked.
    sound.play().catch(() => status(`${note.sound} not played: click the panel to let the page play sounds`));
  }
}

function showState(state) {
  paused = state.paused;
  $('pause').textContent = paused ? 'Run' : 'Pause';
  recording = state.recording;
  $('record').textContent = recording ? 'Stop recording' : 'Record';
  $('record').classList.toggle('on', recording !== '');
  $('recording').hidden = recording === '';
  $('recording').textContent = recording ? `Recording into ${recording}` : '';
  $('clock').textContent = `${state.time_s.toFixed(1)} s${paused ? ', paused' : ''}`;
  shown('speed', String(state.speed), (c, v) => { c.value = v; });
  shown('night', state.night, (c, v) => { c.checked = v; });
  shown('outlines', state.outlines, (c, v) => { c.checked = v; });
  if (state.outlines !== outlines) {
    outlines = state.outlines;
    redraw();
  }
  showVariables(state.variables);
}

function shown(id, value, show) {
  if (changing.has(id)) {
    if (changing.get(id) !== value) return;
    changing.delete(id);
  }
  show($(id), value);
}

function change(id, value, input) {
  changing.set(id, value);
  if (!send(input)) changing.delete(id);
}

// What the bench serves, as the page's connection opens: the panel's size, names, gauges and
// windows. The picture stays as it was until the panel comes.
function showInfo(info) {
  names = info.names;
  readings = info.readings || {};
  gauges = info.gauges;
  document.title = windowName === null ? `Bench: ${info.layout}` : `Bench: ${windowName} of ${info.layout}`;
  $('windows').replaceChildren(...info.windows.map((w) => {
    const link = document.createElement('a');
    link.href = `/?window=${encodeURIComponent(w.name)}`;
    link.target = '_blank';
    link.textContent = w.name;
    return link;
  }));
  $('windows-row').hidden = info.windows.length === 0;
  $('flying').hidden = info.flight !== '';
  $('variables').tBodies[0].replaceChildren();
  $('log').replaceChildren();
}

function showUpdate(update) {
  if (update.areas) areas = update.areas;
  if (update.checklist) showChecklist(update.checklist);
  for (const note of update.log || []) showNote(note);
  if (update.state) showState(update.state);
  heard = true;
}

function takeText(text) {
  const message = JSON.parse(text);
  if (message.type === 'info') showInfo(message);
  else if (message.type === 'update') showUpdate(message);
  else if (message.type === 'refused') {
    status(message.text, true);
    changing.clear();
  }
}

function connect() {
  const live = new WebSocket(`ws://${location.host}/api/live`);
  live.binaryType = 'arraybuffer';
  live.addEventListener('open', () => {
    socket = live;
    retryMs = kFirstRetryMs;
    heard = false;
    document.body.classList.remove('offline');
    status('');
  });
  live.addEventListener('message', (event) => {
    if (typeof event.data === 'string') takeText(event.data);
    else takePanel(live, event.data);
  });
  live.addEventListener('close', () => {
    if (socket === live) socket = null;
    document.body.classList.add('offline');
    status(`the connection to the bench is lost; connecting again in ${(retryMs / 1000).toFixed(1)} s`);
    setTimeout(connect, retryMs);
    retryMs = Math.min(2 * retryMs, kLastRetryMs);
  });
}

function panelPoint(event) {
  const box = canvas.getBoundingClientRect();
  return [showing.x + Math.floor((event.clientX - box.left) * canvas.width / box.width),
    showing.y + Math.floor((event.clientY - box.top) * canvas.height / box.height)];
}

// The area a click at the point goes to: the innermost child that holds it, in parents that all do.
function areaAt(x, y) {
  let hit = null;
  const holds = [];
  for (const area of areas) {
    holds.length = Math.min(holds.length, area.depth);
    const inside = (holds.length === 0 || holds[holds.length - 1]) &&
      x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
    if (!area.child) holds.push(inside);
    else if (inside && area.depth > 0 && (!hit || area.depth > hit.depth)) hit = area;
  }
  return hit;
}

function showCursor(x, y) {
  const area = areaAt(x, y);
  canvas.style.cursor = !area ? 'default' : kCursors[area.cursor] || (area.flags & kDragFlag ? 'ns-resize' : 'pointer');
  const gauge = gauges.find((g) => x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h);
  canvas.title = area ? `${area.gauge}: ${area.purpose || area.label}` : gauge ? gauge.name : '';
}

// The connection keeps the mouse's inputs in order; the browser sends at most one move a frame.
function sendMouse(action, [x, y]) { send(`/api/mouse?action=${action}&x=${x}&y=${y}`); }

// Mouse, touch and pen alike: a tap is a click, a finger held on a knob holds it (the bench
// repeats it), a drag drags. One pointer at a time holds the panel's mouse; a second finger is
// ignored until the first lets go. The panel neither scrolls nor zooms under a finger (page.css).
canvas.addEventListener('pointerdown', (event) => {
  if (event.button !== 0 || holding !== null) return;
  event.preventDefault();
  canvas.focus({ preventScroll: true });
  canvas.setPointerCapture(event.pointerId);
  holding = event.pointerId;
  sendMouse('down', panelPoint(event));
});
canvas.addEventListener('pointermove', (event) => {
  const point = panelPoint(event);
  if (event.pointerType === 'mouse') showCursor(...point);
  if (event.pointerId === holding) sendMouse('move', point);
});
for (const ending of ['pointerup', 'pointercancel']) {
  canvas.addEventListener(ending, (event) => {
    if (event.pointerId !== holding) return;
    holding = null;
    sendMouse('up', panelPoint(event));
  });
}
// A finger held on a knob would otherwise open the browser's menu.
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

const kArrows = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };
function typing(event) { return event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement; }
document.addEventListener('keydown', (event) => {
  const key = kArrows[event.key];
  if (!key || typing(event)) return;
  event.preventDefault();
  if (held.has(key)) return;
  held.add(key);
  send(`/api/key?key=${key}&held=1`);
});
document.addEventListener('keyup', (event) => {
  const key = kArrows[event.key];
  if (!key || !held.has(key)) return;
  held.delete(key);
  send(`/api/key?key=${key}&held=0`);
});
window.addEventListener('blur', () => {
  for (const key of held) send(`/api/key?key=${key}&held=0`);
  held.clear();
});

// While the mouse or a key is held the page says so now and then: the bench lets go of what a
// page holds once it has not heard from it for a while, as when the page is gone or stuck.
setInterval(() => {
  if ((holding !== null || held.size > 0) && socket && socket.readyState === WebSocket.OPEN) socket.send('/api/holding');
}, kHoldingEveryMs);

$('pause').addEventListener('click', () => send(`/api/clock?do=${paused ? 'run' : 'pause'}`));
$('step').addEventListener('click', () => send('/api/clock?do=step'));
// The bench names the file: the page only starts and stops.
$('record').addEventListener('click', () => send(`/api/record?do=${recording ? 'stop' : 'start'}`));
$('speed').addEventListener('change', () => change('speed', $('speed').value, `/api/clock?speed=${$('speed').value}`));
for (const id of ['night', 'outlines']) {
  $(id).addEventListener('change', () => change(id, $(id).checked, `/api/view?${id}=${$(id).checked ? 1 : 0}`));
}
$('actual').addEventListener('change', () => canvas.classList.toggle('actual', $('actual').checked));
$('add').addEventListener('submit', (event) => {
  event.preventDefault();
  const text = $('add-token').value.trim();
  const token = /^0x[0-9a-f]+$/i.test(text) ? parseInt(text, 16) : /^[0-9]+$/.test(text) ? Number(text) : NaN;
  if (!Number.isInteger(token)) {
    status(`"${text}" is not a token number`, true);
    return;
  }
  setVariable(token, $('add-value').value);
});

// A window's page is the window alone, with what the bench says about it over it.
if (windowName !== null) {
  document.body.classList.add('window');
  $('panel-box').prepend($('status'));
  $('closed').textContent = `The ${windowName} window is closed: the panel's window buttons open it.`;
}

connect();
