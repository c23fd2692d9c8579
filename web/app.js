// Browser side of Balemo: draws the forms the server holds, sends what the
// user typed and did, one request at a time and in order, and applies the
// changes the server answers with.
import { FormView, reachable } from './widgets.js';

const desk = document.getElementById('desk');
const dialogs = document.getElementById('dialogs');
const busybar = document.getElementById('busybar');

const forms = new Map();        // form id -> FormView
const values = new Map();       // "form/path" -> {f, c, v}: typed since the last request
let queue = [];                 // events waiting to be sent, in the order the user caused them
let inflight = false;
let ended = false;
let busyTimer = 0;
let zTop = 10;
const dialogQueue = [];         // message boxes waiting to be shown
let dialogOpen = null;
let focusBeforeDialog = null;   // where the keyboard was when the message boxes came
let pendingFocus = null;        // the focus an answer asked for while a message box was up
let pageTop = 0;                // bottom of the page's header; windows stay below it

// ------------------------------------------------------------------ requests

async function post(url, body, isForm) {
  const init = { method: 'POST', credentials: 'same-origin', body };
  if (!isForm) init.headers = { 'Content-Type': 'application/json' };
  let res;
  try {
    res = await fetch(url, init);
  } catch (e) {
    showDialog({ text: 'No hay conexión con el servidor.', type: 'error', buttons: [1] });
    return null;
  }
  keepPlace(res);
  let data = null;
  try { data = await res.json(); } catch (e) { data = null; }
  if (res.status === 410) { sessionEnded(data && data.error); return null; }
  if (res.status === 503 && data && data.busy) { serverBusy(data.busy); return null; }
  if (!res.ok) {
    showDialog({ text: (data && data.error) || ('Error ' + res.status), type: 'error', buttons: [1] });
    return null;
  }
  return data;
}

// Until the user signs in the server keeps the session only seconds without
// a request; while it asks, the page tells it every so often that it is
// still open, and a closed page frees its place soon.
let aliveTimer = 0;
function keepPlace(res) {
  clearTimeout(aliveTimer);
  const every = Number(res.headers.get('X-Balemo-Alive')) || 0;
  if (every > 0 && !ended) aliveTimer = setTimeout(stillHere, every);
}

async function stillHere() {
  let res;
  try {
    res = await fetch('/api/alive', { method: 'POST', credentials: 'same-origin' });
  } catch (e) {
    aliveTimer = setTimeout(stillHere, 5000);
    return;
  }
  if (res.status === 410) {
    let data = null;
    try { data = await res.json(); } catch (e) { data = null; }
    sessionEnded(data && data.error);
    return;
  }
  keepPlace(res);
}

function startBusy() {
  inflight = true;
  clearTimeout(busyTimer);
  busyTimer = setTimeout(() => document.body.classList.add('busy'), 150);
}

function stopBusy() {
  inflight = false;
  clearTimeout(busyTimer);
  document.body.classList.remove('busy');
}

// Queues an event; requests leave one at a time so the server sees the
// user's order (the exit of an edit before the click that left it).
// `done` runs once the event's answer is drawn, or once it is dropped.
export function emit(f, c, e, a, done) {
  if (ended) {
    if (done) done();
    return;
  }
  if (e === 'timer' && queue.some((q) => q.e === 'timer' && q.f === f && q.c === c)) return;
  const ev = { f, c, e };
  if (a !== undefined) ev.a = a;
  if (done) ev.done = done;
  queue.push(ev);
  schedule();
}

function finished(events) {
  for (const ev of events)
    if (ev.done) {
      try {
        ev.done();
      } catch (err) {
        console.error(err);
      }
    }
}

function drop(keep) {
  const gone = queue.filter((q) => !keep(q));
  queue = queue.filter(keep);
  finished(gone);
}

export function setValue(f, c, v) {
  values.set(f + '/' + c, { f, c, v });
}

let scheduled = false;
function schedule() {
  if (scheduled) return;
  scheduled = true;
  // Let the browser finish its own sequence (blur before click) first.
  setTimeout(() => { scheduled = false; flush(); }, 0);
}

async function flush() {
  if (inflight || ended || dialogOpen) return;
  const uploads = queue.findIndex((q) => q.upload);
  if (uploads === 0) { const u = queue.shift(); return doUpload(u); }
  const take = uploads < 0 ? queue.length : uploads;
  if (take === 0 && values.size === 0) return;
  const events = queue.splice(0, take);
  if (events.length === 0) return;  // typed values wait for the next event
  const body = {values: [...values.values()], events: events.map(({done, ...ev}) => ev)};
  values.clear();
  startBusy();
  const data = await post('/api/event', JSON.stringify(body));
  stopBusy();
  if (data) apply(data.ops);
  finished(events);
  if (queue.length) schedule();
}

export function upload(f, c, file) {
  queue.push({ upload: true, f, c, file });
  schedule();
}

async function doUpload(u) {
  const fd = new FormData();
  fd.append('file', u.file, u.file.name);
  startBusy();
  const data = await post('/api/upload?f=' + encodeURIComponent(u.f) + '&c=' + encodeURIComponent(u.c), fd, true);
  stopBusy();
  if (data) apply(data.ops);
  if (queue.length) schedule();
}

async function answer(id, r) {
  startBusy();
  const data = await post('/api/event', JSON.stringify({ answer: { id, r } }));
  stopBusy();
  if (data) apply(data.ops);
  if (queue.length) schedule();
}

// ------------------------------------------------------------------ answers

function apply(ops) {
  let focus = null;
  const scripts = [];
  const shown = [];
  const had = desk.contains(document.activeElement) ? document.activeElement : null;
  for (const op of ops || []) {
    switch (op.op) {
      case 'form': {
        const old = forms.get(op.f);
        if (old) old.destroy();
        const view = new FormView(op.f, op.def, api);
        forms.set(op.f, view);
        desk.appendChild(view.root);
        raise(view);
        shown.push(view);
        if (view.hasEvent('ready')) emit(op.f, '', 'ready');
        break;
      }
      case 'set': {
        const view = forms.get(op.f);
        if (view) view.set(op.c, op.p, op.ev);
        break;
      }
      case 'close': {
        const view = forms.get(op.f);
        if (view) { view.destroy(); forms.delete(op.f); }
        drop((q) => q.f !== op.f);
        break;
      }
      case 'front': {
        const view = forms.get(op.f);
        if (view) raise(view);
        break;
      }
      case 'focus':
        focus = op;
        break;
      case 'dialog':
        // Events the user caused before seeing the message no longer apply.
        drop(() => false);
        showDialog(op);
        break;
      case 'open':
        window.open(op.url, '_blank', 'noopener');
        break;
      case 'download': {
        // The server names the file (Content-Disposition); the link only fetches it.
        const link = document.createElement('a');
        link.href = op.url;
        link.download = op.name || '';
        link.rel = 'noopener';
        document.body.appendChild(link);
        link.click();
        link.remove();
        break;
      }
      case 'ended':
        sessionEnded();
        break;
      case 'script':
        scripts.push(op.js);
        break;
    }
  }
  arrange(shown);
  // Scripts of the server's forms run once the answer's changes are drawn.
  for (const js of scripts) {
    try { new Function(js)(); } catch (err) { console.error(err); }
  }
  // The focus the server asked for; otherwise a window that has just come up
  // on top starts at its first control, and a keyboard left nowhere (its
  // control was disabled or hidden, its window closed) goes back to the window
  // on top.
  const top = topmost();
  if (focus) {
    focusWhenFree(() => { const view = forms.get(focus.f); if (view) view.focus(focus.c); });
  } else if (top && shown.includes(top)) {
    focusWhenFree(() => { if (forms.get(top.id) === top) top.focusFirst(); });
  } else if (top && had && lost(had)) {
    focusWhenFree(() => { if (forms.get(top.id) === top && lost(had)) top.focusBack(); });
  }
}

function raise(view) {
  zTop += 2;
  view.setZ(zTop);
}

// The browser drops the focus of a control that goes away only later.
function lost(had) {
  const now = document.activeElement;
  return !now || now === document.body || (now === had && !reachable(had));
}

function topmost() {
  let top = null;
  for (const v of forms.values()) if (!top || v.z > top.z) top = v;
  return top;
}

// Lays the forms out, finds the header of the page on top (windows open and
// stay below it, so its links are never covered) and puts new windows in the
// middle of the room left.
function arrange(shown) {
  for (const v of forms.values()) v.layout();
  let page = null;
  for (const v of forms.values()) if (v.isPage() && (!page || v.z > page.z)) page = v;
  const top = page ? page.headerBottom() : 0;
  if (top !== pageTop) {
    pageTop = top;
    document.documentElement.style.setProperty('--page-top', top + 'px');
    // Full-page windows under the header change height.
    for (const v of forms.values()) if (!v.isPage()) v.layout();
  }
  for (const v of shown) v.center(pageTop);
  for (const v of forms.values()) v.keepInside(pageTop);
}

// A message box keeps the keyboard until it is answered; the focus waits.
function focusWhenFree(fn) {
  if (dialogOpen) pendingFocus = fn;
  else fn();
}

// ------------------------------------------------------------------ message boxes

const TITLES = { information: 'Información', warning: 'Advertencia', error: 'Error', confirmation: 'Confirmación', custom: 'Balemo' };
const CAPTIONS = { 1: 'Aceptar', 2: 'Cancelar', 6: 'Sí', 7: 'No' };
const ICONS = { information: 'i', warning: '!', error: '×', confirmation: '?', custom: 'i' };

function showDialog(d) {
  dialogQueue.push(d);
  if (!dialogOpen) {
    focusBeforeDialog = document.activeElement;
    nextDialog();
  }
}

function nextDialog() {
  const d = dialogQueue.shift();
  dialogs.replaceChildren();
  if (!d) {
    // The keyboard goes back where it was (still blocked, so that is neither
    // leaving nor entering a control for the server), or where an answer
    // asked for meanwhile.
    const back = focusBeforeDialog, fn = pendingFocus;
    focusBeforeDialog = pendingFocus = null;
    if (!fn && back && back.isConnected && back !== document.body) back.focus();
    dialogOpen = null;
    if (fn) fn();
    schedule();
    return;
  }
  dialogOpen = d;
  const back = document.createElement('div');
  back.className = 'dlg-back';
  const box = document.createElement('div');
  box.className = 'dlg dlg-' + d.type;
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-modal', 'true');
  const head = document.createElement('div');
  head.className = 'dlg-head';
  head.innerHTML = '<span class="dlg-icon"></span><span class="dlg-title"></span>';
  head.querySelector('.dlg-icon').textContent = ICONS[d.type] || 'i';
  head.querySelector('.dlg-title').textContent = TITLES[d.type] || 'Balemo';
  const text = document.createElement('div');
  text.className = 'dlg-text';
  text.textContent = d.text;
  const bar = document.createElement('div');
  bar.className = 'dlg-buttons';
  const buttons = d.buttons && d.buttons.length ? d.buttons : [1];
  const close = (r) => {
    document.removeEventListener('keydown', onKey, true);
    const id = d.id;
    dialogs.replaceChildren();
    if (id !== undefined) answer(id, r);
    nextDialog();
  };
  let first = null;
  for (const r of buttons) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'btn' + (r === buttons[0] ? ' btn-primary' : '');
    b.textContent = CAPTIONS[r] || String(r);
    b.dataset.result = r;
    b.addEventListener('click', () => close(r));
    bar.appendChild(b);
    if (!first) first = b;
  }
  // Escape answers Cancel, or OK on a plain message, or No on a Yes/No question.
  const onKey = (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    e.stopPropagation();
    const r = buttons.includes(2) ? 2 : buttons.includes(1) ? 1 : buttons.includes(7) ? 7 : null;
    if (r !== null) close(r);
  };
  document.addEventListener('keydown', onKey, true);
  box.append(head, text, bar);
  dialogs.append(back, box);
  first.focus();
}

function sessionEnded(message) {
  farewell('Balemo', [message || 'La sesión ha terminado.'], 'Iniciar una nueva sesión');
}

// Every place on the server is taken: nothing of a session was made.
function serverBusy(busy) {
  document.title = busy.title;
  farewell(busy.title, busy.text, 'Intentar de nuevo');
}

// The page gives way to a card: the session ended, or there was none to have.
function farewell(title, lines, action) {
  if (ended) return;
  ended = true;
  clearTimeout(aliveTimer);
  drop(() => false);
  stopBusy();
  for (const v of forms.values()) v.destroy();
  forms.clear();
  dialogs.replaceChildren();
  const box = document.createElement('div');
  box.className = 'ended';
  const card = document.createElement('div');
  card.className = 'ended-card';
  const h = document.createElement('h1');
  h.textContent = title;
  card.append(h);
  for (const line of lines) {
    const p = document.createElement('p');
    p.textContent = line;
    card.append(p);
  }
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn btn-primary';
  button.textContent = action;
  button.addEventListener('click', () => location.reload());
  card.append(button);
  box.append(card);
  desk.replaceChildren(box);
}

// ------------------------------------------------------------------ start

const api = {
  emit, setValue, upload, raise,
  // A notice of the browser's own (a file too large, a date that does not exist).
  message: (text) => showDialog({ type: 'information', text }),
  pageTop: () => pageTop,
  blocked: () => !!dialogOpen || ended,
  busy: () => inflight,
};

window.addEventListener('resize', () => arrange([]));

// Whether everything the user did has reached the server and its answer is
// drawn (a message box waiting for the user counts as settled). The browser
// tests wait on it; the busy bar only shows after a delay.
window.balemoSettled = () => !inflight && !scheduled && (queue.length === 0 || !!dialogOpen || ended);

(async function start() {
  startBusy();
  const data = await post('/api/start', '{}');
  stopBusy();
  if (data) apply(data.ops);
  document.body.classList.add('ready');
})();
