// Widgets: one class per control type the server describes. Each builds its
// element once and applies the properties the server sends, whole or as
// changes; what the user types goes back through api.setValue and api.emit.

import { drawBarChart } from './chart.js';

const EV = { click: 0, dblclick: 1, change: 2, exit: 3, enter: 4, keydown: 5, timer: 6, close: 7, ready: 8, page: 9, upload: 10, rows: 11 };

const ICONS = {
  search: '<path d="M10.5 3a7.5 7.5 0 0 1 5.9 12.1l4.3 4.3-1.4 1.4-4.3-4.3A7.5 7.5 0 1 1 10.5 3zm0 2a5.5 5.5 0 1 0 0 11 5.5 5.5 0 0 0 0-11z"/>',
  delete: '<path d="M9 3h6l1 2h4v2H4V5h4l1-2zm-3 6h12l-1 12H7L6 9zm4 2v8h2v-8h-2zm4 0v8h2v-8h-2z"/>',
  back: '<path d="M20 11H7.8l5.6-5.6L12 4l-8 8 8 8 1.4-1.4L7.8 13H20v-2z"/>',
  ok: '<path d="M9 16.2 4.8 12l-1.4 1.4L9 19 21 7l-1.4-1.4L9 16.2z"/>',
  add: '<path d="M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6V5z"/>',
  save: '<path d="M5 3h11l3 3v15H5V3zm2 2v5h9V5H7zm5 8a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"/>',
  print: '<path d="M7 3h10v5H7V3zM4 9h16a1 1 0 0 1 1 1v7h-4v4H7v-4H3v-7a1 1 0 0 1 1-1zm5 7v3h6v-3H9z"/>',
  close: '<path d="M6.4 5 12 10.6 17.6 5 19 6.4 13.4 12l5.6 5.6-1.4 1.4L12 13.4 6.4 19 5 17.6l5.6-5.6L5 6.4 6.4 5z"/>',
  refresh: '<path d="M17.7 6.3A8 8 0 1 0 20 12h-2a6 6 0 1 1-1.8-4.2L13 11h7V4l-2.3 2.3z"/>',
};

function el(tag, cls) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  return e;
}

function svg(name) {
  return ICONS[name] ? '<svg viewBox="0 0 24 24" aria-hidden="true">' + ICONS[name] + '</svg>' : '';
}

// ------------------------------------------------------------------ base

class Ctl {
  constructor(view, def, parent) {
    this.view = view;
    this.parent = parent;
    this.path = parent ? def.n : '';
    this.type = def.t;
    this.ev = def.ev || 0;
    this.children = [];
    this.p = {};
    this.b = [0, 0, 0, 0];
    this.al = '';
    this.vis = true;
    this.en = true;
    this.build();
    if (!this.body) this.body = null;
    this.el.classList.add('ctl', 'ctl-' + this.type);
    this.el.dataset.name = def.n;
  }
  build() { this.el = el('div'); }
  has(name) { return ((this.ev >> EV[name]) & 1) === 1; }
  emit(name, a) { this.view.api.emit(this.view.id, this.path, name, a); }
  value(v) { this.view.api.setValue(this.view.id, this.path, v); }
  update(p) {
    Object.assign(this.p, p);
    if ('b' in p) this.b = p.b;
    if ('al' in p) this.al = p.al;
    if ('vis' in p) { this.vis = p.vis; this.el.style.display = p.vis ? '' : 'none'; }
    if ('en' in p) this.en = p.en;
    if ('hint' in p) this.el.title = p.hint || '';
    if ('st' in p) {
      const s = p.st, st = this.el.style;
      st.background = s.bg || '';
      st.color = s.fg || '';
      st.fontSize = s.fs ? s.fs + 'px' : '';
      st.fontWeight = s.fb ? '600' : '';
      if (this.extraCls) this.el.classList.remove(...this.extraCls);
      this.extraCls = (s.cls || '').split(/\s+/).filter(Boolean);
      if (this.extraCls.length) this.el.classList.add(...this.extraCls);
    }
    this.render(p);
  }
  render(p) {}
  enabledTree() {
    for (let c = this; c; c = c.parent) if (!c.en) return false;
    return true;
  }
  setEnabled(on) {
    this.el.classList.toggle('disabled', !on);
    for (const i of this.el.querySelectorAll(':scope > input, :scope > select, :scope > textarea, :scope > button, :scope > .inner > input, :scope > .inner > button, :scope input[type=radio], :scope input[type=checkbox]')) {
      if (!this.ownsInput || this.ownsInput(i)) i.disabled = !on;
    }
  }
  focusTarget() { return this.el.querySelector('input:not([type=file]),select,textarea,button,[tabindex]'); }
  // Focus and leaving, for controls that take the focus.
  watchFocus(target) {
    target.addEventListener('focus', () => { if (this.has('enter') && !this.view.api.blocked()) this.emit('enter'); });
    target.addEventListener('blur', (e) => {
      // Leaving for a message box or another window is not leaving the control.
      if (this.view.api.blocked() || !document.hasFocus()) return;
      if (e.relatedTarget && e.relatedTarget.closest && e.relatedTarget.closest('#dialogs')) return;
      if (this.has('exit')) this.emit('exit');
    });
  }
  clickable(target) {
    target.addEventListener('click', () => { if (this.has('click')) this.emit('click'); });
    target.addEventListener('dblclick', () => { if (this.has('dblclick')) this.emit('dblclick'); });
  }
}

class Container extends Ctl {
  build() { this.el = el('div'); this.body = this.el; }
}

class FrameCtl extends Container {}

class PanelCtl extends Ctl {
  build() {
    this.el = el('div');
    this.head = el('div', 'panel-head');
    this.cap = el('span', 'panel-cap');
    this.fold = el('button', 'panel-fold');
    this.fold.type = 'button';
    this.fold.innerHTML = '<svg viewBox="0 0 24 24"><path d="M15.4 7.4 14 6l-6 6 6 6 1.4-1.4L10.8 12z"/></svg>';
    this.fold.addEventListener('click', () => {
      this.folded = !this.folded;
      this.value(this.folded);
      this.applyFold();
      this.view.layout();
    });
    this.head.append(this.cap, this.fold);
    this.body = el('div', 'panel-body');
    this.el.append(this.head, this.body);
    this.clickable(this.body);
  }
  render(p) {
    if ('cap' in p || 'coll' in p) {
      this.cap.textContent = this.p.cap || '';
      this.head.style.display = this.p.cap || this.p.coll ? '' : 'none';
      this.fold.style.display = this.p.coll ? '' : 'none';
      this.el.classList.toggle('has-head', !!(this.p.cap || this.p.coll));
    }
    if ('border' in p) this.el.classList.toggle('bordered', !!p.border);
    if ('folded' in p) { this.folded = p.folded; this.applyFold(); }
  }
  applyFold() { this.el.classList.toggle('folded', !!this.folded); }
}

class LabelCtl extends Ctl {
  build() { this.el = el('div'); this.clickable(this.el); }
  render(p) {
    if ('cap' in p) this.el.textContent = p.cap;
    if ('ta' in p) this.el.style.textAlign = p.ta;
    if ('wrap' in p) this.el.classList.toggle('wrap', !!p.wrap);
    this.el.classList.toggle('link', this.has('click'));
  }
}

class EditCtl extends Ctl {
  build() {
    this.el = el('div');
    this.input = el('input');
    this.input.type = 'text';
    this.input.autocomplete = 'off';
    this.input.spellcheck = false;
    this.clear = el('button', 'edit-clear');
    this.clear.type = 'button';
    this.clear.tabIndex = -1;
    this.clear.innerHTML = svg('close');
    this.clear.addEventListener('click', () => {
      this.input.value = '';
      this.value('');
      this.input.focus();
      if (this.has('change')) this.emit('change');
    });
    this.el.append(this.input, this.clear);
    this.input.addEventListener('input', () => {
      if (this.p.up) {
        const pos = this.input.selectionStart;
        this.input.value = this.input.value.toUpperCase();
        this.input.setSelectionRange(pos, pos);
      }
      this.value(this.input.value);
    });
    this.input.addEventListener('change', () => { if (this.has('change')) this.emit('change'); });
    this.input.addEventListener('keydown', (e) => {
      if ((e.key === 'Enter' || e.key === 'Escape') && this.has('keydown')) this.emit('keydown', e.key === 'Enter' ? 13 : 27);
    });
    this.watchFocus(this.input);
    this.clickable(this.input);
  }
  render(p) {
    if ('text' in p && this.input.value !== p.text) this.input.value = p.text;
    if ('ro' in p) { this.input.readOnly = !!p.ro; this.el.classList.toggle('readonly', !!p.ro); }
    if ('empty' in p) this.input.placeholder = p.empty || '';
    if ('pw' in p) this.input.type = p.pw ? 'password' : 'text';
    if ('clr' in p) this.el.classList.toggle('clearable', !!p.clr);
    if ('max' in p) { if (p.max > 0) this.input.maxLength = p.max; else this.input.removeAttribute('maxlength'); }
    if ('ta' in p) this.input.style.textAlign = p.ta;
    if ('num' in p) { this.input.inputMode = p.num ? 'decimal' : 'text'; this.el.classList.toggle('numeric', !!p.num); }
  }
  setEnabled(on) { this.input.disabled = !on; this.clear.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.input; }
}

// Dates are typed and shown as dd/MM/yyyy whatever the browser's language;
// the calendar button opens the browser's own picker.
function isoToText(iso) { return iso ? iso.slice(8, 10) + '/' + iso.slice(5, 7) + '/' + iso.slice(0, 4) : ''; }
function textToIso(t) {
  const m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(t.trim());
  if (!m) return null;
  const d = +m[1], mo = +m[2], y = +m[3];
  const dt = new Date(Date.UTC(y, mo - 1, d));
  if (dt.getUTCFullYear() !== y || dt.getUTCMonth() !== mo - 1 || dt.getUTCDate() !== d) return null;
  return String(y).padStart(4, '0') + '-' + String(mo).padStart(2, '0') + '-' + String(d).padStart(2, '0');
}
class DateCtl extends Ctl {
  build() {
    this.el = el('div');
    this.input = el('input');
    this.input.type = 'text';
    this.input.placeholder = 'dd/mm/aaaa';
    this.input.inputMode = 'numeric';
    this.input.autocomplete = 'off';
    this.picker = el('input', 'date-picker');
    this.picker.type = 'date';
    this.picker.tabIndex = -1;
    this.pick = el('button', 'date-btn');
    this.pick.type = 'button';
    this.pick.tabIndex = -1;
    this.pick.innerHTML = '<svg viewBox="0 0 24 24"><path d="M7 2h2v2h6V2h2v2h3a1 1 0 0 1 1 1v15a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1h3V2zm12 8H5v9h14v-9z"/></svg>';
    this.pick.addEventListener('click', () => { if (!this.input.readOnly && this.picker.showPicker) this.picker.showPicker(); });
    this.el.append(this.input, this.picker, this.pick);
    const commit = (iso) => {
      this.iso = iso;
      this.input.value = isoToText(iso);
      this.picker.value = iso;
      this.value(iso);
      if (this.has('change')) this.emit('change');
    };
    this.picker.addEventListener('change', () => commit(this.picker.value));
    this.input.addEventListener('change', () => {
      const t = this.input.value.trim();
      const iso = t === '' ? '' : textToIso(t);
      if (iso === null) {
        // The box keeps its date; the user is told the typed one does not exist.
        this.input.value = isoToText(this.iso);
        this.el.classList.add('invalid');
        this.view.api.message(`La fecha ${t} no es válida; escríbala como día/mes/año (dd/mm/aaaa). Se conserva la anterior.`);
        return;
      }
      this.el.classList.remove('invalid');
      commit(iso);
    });
    this.watchFocus(this.input);
  }
  render(p) {
    if ('date' in p) { this.iso = p.date || ''; this.input.value = isoToText(this.iso); this.picker.value = this.iso; }
    if ('ro' in p) this.input.readOnly = !!p.ro;
  }
  setEnabled(on) { this.input.disabled = !on; this.pick.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.input; }
}

class MemoCtl extends Ctl {
  build() {
    this.el = el('div');
    this.input = el('textarea');
    this.el.append(this.input);
    this.input.addEventListener('input', () => this.value(this.input.value));
    this.input.addEventListener('change', () => { if (this.has('change')) this.emit('change'); });
    this.watchFocus(this.input);
    this.clickable(this.input);
  }
  render(p) {
    if ('text' in p && this.input.value !== p.text) this.input.value = p.text;
    if ('ro' in p) this.input.readOnly = !!p.ro;
    if ('empty' in p) this.input.placeholder = p.empty || '';
  }
  setEnabled(on) { this.input.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.input; }
}

class CheckCtl extends Ctl {
  build() {
    this.el = el('label');
    this.input = el('input');
    this.input.type = 'checkbox';
    this.cap = el('span');
    this.el.append(this.input, this.cap);
    this.input.addEventListener('change', () => {
      if (this.p.ro) { this.input.checked = !!this.p.checked; return; }
      this.value(this.input.checked);
      if (this.has('change')) this.emit('change');
      if (this.has('click')) this.emit('click');
    });
    this.watchFocus(this.input);
  }
  render(p) {
    if ('checked' in p) this.input.checked = !!p.checked;
    if ('cap' in p) this.cap.textContent = p.cap;
  }
  setEnabled(on) { this.input.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.input; }
}

let radioSeq = 0;
class RadioCtl extends Ctl {
  build() {
    this.el = el('fieldset');
    this.legend = el('legend');
    this.list = el('div', 'radio-items');
    this.el.append(this.legend, this.list);
    this.group = 'rg' + (++radioSeq);
  }
  render(p) {
    if ('cap' in p) { this.legend.textContent = p.cap; this.legend.style.display = p.cap ? '' : 'none'; }
    if ('cols' in p) this.list.style.gridTemplateColumns = 'repeat(' + Math.max(1, p.cols) + ', minmax(0, 1fr))';
    if ('items' in p) {
      this.list.replaceChildren();
      this.inputs = p.items.map((text, i) => {
        const lab = el('label', 'radio-item');
        const inp = el('input');
        inp.type = 'radio';
        inp.name = this.group;
        inp.addEventListener('change', () => {
          this.value(i);
          if (this.has('change')) this.emit('change');
          if (this.has('click')) this.emit('click');
        });
        this.watchFocus(inp);
        const sp = el('span');
        sp.textContent = text;
        lab.append(inp, sp);
        this.list.append(lab);
        return inp;
      });
    }
    if ('idx' in p || 'items' in p) (this.inputs || []).forEach((inp, i) => { inp.checked = i === this.p.idx; });
  }
  setEnabled(on) { for (const i of this.inputs || []) i.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return (this.inputs || []).find((i) => i.checked) || (this.inputs || [])[0]; }
}

class ComboCtl extends Ctl {
  build() {
    this.el = el('div');
    this.select = el('select');
    this.input = el('input');
    this.list = el('datalist');
    this.list.id = 'dl' + (++radioSeq);
    this.input.setAttribute('list', this.list.id);
    this.el.append(this.select, this.input, this.list);
    this.select.addEventListener('change', () => {
      this.value(this.select.selectedIndex - 1);
      if (this.has('change')) this.emit('change');
    });
    this.input.addEventListener('input', () => this.value(this.input.value));
    this.input.addEventListener('change', () => { if (this.has('change')) this.emit('change'); });
    this.watchFocus(this.select);
    this.watchFocus(this.input);
  }
  render(p) {
    if ('editable' in p) {
      this.select.style.display = p.editable ? 'none' : '';
      this.input.style.display = p.editable ? '' : 'none';
    }
    if ('items' in p || 'empty' in p) {
      const blank = el('option');
      blank.value = '';
      blank.textContent = this.p.empty || '';
      this.select.replaceChildren(blank, ...(this.p.items || []).map((t) => { const o = el('option'); o.textContent = t; return o; }));
      this.list.replaceChildren(...(this.p.items || []).map((t) => { const o = el('option'); o.value = t; return o; }));
      this.input.placeholder = this.p.empty || '';
    }
    if ('idx' in p || 'items' in p) this.select.selectedIndex = (this.p.idx ?? -1) + 1;
    if ('text' in p) this.input.value = p.text;
  }
  setEnabled(on) { this.select.disabled = !on; this.input.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.p.editable ? this.input : this.select; }
}

class LookupCtl extends Ctl {
  build() {
    this.el = el('div');
    this.select = el('select');
    this.el.append(this.select);
    this.select.addEventListener('change', () => {
      this.value(this.select.value);
      if (this.has('change')) this.emit('change');
    });
    this.watchFocus(this.select);
  }
  render(p) {
    if ('items' in p || 'empty' in p) {
      const blank = el('option');
      blank.value = '';
      blank.textContent = this.p.empty || '';
      this.select.replaceChildren(blank, ...(this.p.items || []).map(([k, t]) => {
        const o = el('option');
        o.value = k;
        o.textContent = t;
        return o;
      }));
    }
    if ('key' in p || 'items' in p) this.select.value = this.p.key || '';
  }
  setEnabled(on) { this.select.disabled = !on; this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.select; }
}

class ButtonCtl extends Ctl {
  build() {
    this.el = el('button', 'btn');
    this.el.type = 'button';
    // A button whose request is on its way takes no second click until the
    // answer is drawn: a double click saves once and asks once. It keeps the
    // keyboard meanwhile, so the answer can move it on.
    this.el.addEventListener('click', () => {
      if (!this.has('click') || this.waiting) return;
      this.setWaiting(true);
      this.view.api.emit(this.view.id, this.path, 'click', undefined, () => this.setWaiting(false));
    });
    this.watchFocus(this.el);
  }
  render(p) {
    if ('cap' in p || 'icon' in p) {
      this.el.innerHTML = svg(this.p.icon || '');
      if (this.p.cap) { const s = el('span'); s.textContent = this.p.cap; this.el.append(s); }
      this.el.classList.toggle('icon-only', !this.p.cap && !!this.p.icon);
      if (!this.p.cap && this.p.icon) this.el.setAttribute('aria-label', this.p.icon);
    }
    if ('def' in p) this.el.classList.toggle('btn-primary', !!p.def);
  }
  setWaiting(on) {
    this.waiting = on;
    this.el.classList.toggle('waiting', on);
    if (on)
      this.el.setAttribute('aria-disabled', 'true');
    else
      this.el.removeAttribute('aria-disabled');
  }
  setEnabled(on) { this.el.disabled = !on; }
  focusTarget() { return this.el; }
}

// Text cells; column widths of -1 hide a column.
class GridCtl extends Ctl {
  build() {
    this.el = el('div');
    this.el.tabIndex = 0;
    this.table = el('table');
    this.el.append(this.table);
    this.cells = [];
    this.table.addEventListener('click', (e) => this.pick(e, 'click'));
    this.table.addEventListener('dblclick', (e) => this.pick(e, 'dblclick'));
    this.watchFocus(this.el);
  }
  pick(e, kind) {
    const td = e.target.closest('td');
    if (!td || !this.enabledTree()) return;
    const r = +td.dataset.r, c = +td.dataset.c;
    if (kind === 'click') {
      this.p.sel = [r, c];
      this.markSel();
      this.value([r, c]);
      if (this.has('change')) this.emit('change');
    }
    if (this.has(kind)) this.emit(kind);
  }
  render(p) {
    if ('cells' in p) this.cells = p.cells.map((row) => row.slice());
    if ('cd' in p) for (const [r, c, t] of p.cd) if (this.cells[r]) this.cells[r][c] = t;
    if ('cells' in p || 'rows' in p || 'cols' in p || 'w' in p || 'ca' in p || 'titles' in p || 'fr' in p || 'fc' in p) this.draw();
    else if ('cd' in p) for (const [r, c, t] of p.cd) { const td = this.td(r, c); if (td) td.textContent = t; }
    if ('sel' in p || 'cells' in p) this.markSel();
  }
  td(r, c) { const tr = this.body_ && this.body_.rows[r]; return tr ? tr.cells[c] : null; }
  draw() {
    const p = this.p, w = p.w || [], ca = p.ca || [];
    const cols = p.cols || 0, rows = p.rows || 0;
    const colgroup = el('colgroup');
    for (let c = 0; c < cols; c++) {
      const col = el('col');
      if (w[c] === -1) col.style.visibility = 'collapse';
      else col.style.width = (w[c] || 80) + 'px';
      colgroup.append(col);
    }
    const head = el('thead');
    if (p.titles && p.titles.length) {
      const tr = el('tr');
      for (let c = 0; c < cols; c++) {
        const th = el('th');
        th.textContent = p.titles[c] || '';
        if (w[c] === -1) th.hidden = true;
        th.style.textAlign = ca[c] || 'left';
        tr.append(th);
      }
      head.append(tr);
    }
    const body = el('tbody');
    for (let r = 0; r < rows; r++) {
      const tr = el('tr');
      if (r < (p.fr || 0)) tr.className = 'fixed';
      for (let c = 0; c < cols; c++) {
        const td = el('td');
        td.dataset.r = r;
        td.dataset.c = c;
        td.textContent = (this.cells[r] && this.cells[r][c]) || '';
        if (w[c] === -1) td.hidden = true;
        if (ca[c] && ca[c] !== 'left') td.style.textAlign = ca[c];
        if (c < (p.fc || 0)) td.className = 'fixed';
        tr.append(td);
      }
      body.append(tr);
    }
    this.body_ = body;
    this.table.replaceChildren(colgroup, head, body);
  }
  markSel() {
    if (!this.body_) return;
    for (const tr of this.body_.querySelectorAll('tr.sel')) tr.classList.remove('sel');
    const [r] = this.p.sel || [-1, -1];
    if (this.body_.rows[r]) this.body_.rows[r].classList.add('sel');
  }
  setEnabled(on) { this.el.classList.toggle('disabled', !on); }
  focusTarget() { return this.el; }
}

// Rows of a query, a page at a time.
class DbGridCtl extends Ctl {
  build() {
    this.el = el('div');
    this.scroll = el('div', 'dbgrid-scroll');
    this.scroll.tabIndex = 0;
    this.table = el('table');
    this.scroll.append(this.table);
    this.pager = el('div', 'pager');
    this.el.append(this.scroll, this.pager);
    this.table.addEventListener('click', (e) => this.pick(e, 'click'));
    this.table.addEventListener('dblclick', (e) => this.pick(e, 'dblclick'));
    this.scroll.addEventListener('scroll', () => this.scrolled());
    this.watchFocus(this.scroll);
  }
  // Of a long page the server sends a window of rows; blank space stands for
  // the rest. Scrolling near the window's edge asks for the rows around what
  // is shown, one request at a time.
  scrolled() {
    const p = this.p, n = (p.rows || []).length;
    if (!this.windowed || this.asking || !this.rowHeight) return;
    const head = this.table.tHead ? this.table.tHead.offsetHeight : 0;
    const seenFirst = (p.pfirst || 0) + Math.floor(Math.max(0, this.scroll.scrollTop - head) / this.rowHeight);
    const seen = Math.ceil(this.scroll.clientHeight / this.rowHeight);
    const first = p.first || 0, end = first + n, pageEnd = (p.pfirst || 0) + (p.prows || 0);
    const margin = Math.min(30, Math.floor((n - seen) / 4));
    if ((seenFirst >= first + margin || first <= (p.pfirst || 0)) &&
        (seenFirst + seen <= end - margin || end >= pageEnd)) return;
    const want = Math.max(p.pfirst || 0, Math.min(pageEnd - n, seenFirst - Math.floor((n - seen) / 2)));
    if (want === first) return;
    this.asking = true;
    this.emit('rows', want);
  }
  pick(e, kind) {
    const tr = e.target.closest('tbody tr');
    if (!tr || !this.enabledTree()) return;
    const row = +tr.dataset.row;
    if (kind === 'click' && row !== this.p.cur) {
      this.p.cur = row;
      this.markCur();
      this.value(row);
    }
    if (this.has(kind)) this.emit(kind);
  }
  render(p) {
    if ('titles' in p || 'rows' in p || 'w' in p) this.draw();
    if ('cur' in p || 'rows' in p) this.markCur();
  }
  draw() {
    const p = this.p, titles = p.titles || [], w = p.w || [], ca = p.ca || [];
    const colgroup = el('colgroup');
    const head = el('thead'), htr = el('tr');
    titles.forEach((t, i) => {
      const col = el('col');
      col.style.width = (w[i] || 100) + 'px';
      colgroup.append(col);
      const th = el('th');
      th.textContent = t;
      th.style.textAlign = ca[i] || 'left';
      htr.append(th);
    });
    head.append(htr);
    const body = el('tbody');
    (p.rows || []).forEach((row, i) => {
      const tr = el('tr');
      tr.dataset.row = (p.first || 0) + i;
      const colors = (p.colors || [])[i] || [];
      row.forEach((t, c) => {
        const td = el('td');
        td.textContent = t;
        if (ca[c] && ca[c] !== 'left') td.style.textAlign = ca[c];
        // "background|text" colours a cell the form picked from its value.
        if (colors[c]) {
          const [bg, fg] = colors[c].split('|');
          if (bg) td.style.background = bg;
          if (fg) td.style.color = fg;
        }
        // "b|10": a bold cell and its font size in points, from the row it stands on.
        const style = ((p.styles || [])[i] || [])[c];
        if (style) {
          const [bold, size] = style.split('|');
          if (bold === 'b') td.style.fontWeight = 'bold';
          if (size) td.style.fontSize = Number(size) + 'pt';
        }
        tr.append(td);
      });
      body.append(tr);
    });
    this.body_ = body;
    const rows = (p.rows || []).length, pfirst = p.pfirst || 0, prows = p.prows || 0;
    this.windowed = rows > 0 && rows < prows;
    const spacers = [];
    if (this.windowed) {
      for (const at of ['first', 'last']) {
        const tr = el('tr', 'spacer'), td = el('td');
        td.colSpan = Math.max(1, titles.length);
        tr.append(td);
        if (at === 'first') body.prepend(tr); else body.append(tr);
        spacers.push(td);
      }
    }
    this.table.replaceChildren(colgroup, head, body);
    if (this.windowed) {
      const row = body.querySelector('tr[data-row]');
      this.rowHeight = (row && row.offsetHeight) || this.rowHeight || 22;
      spacers[0].style.height = ((p.first || 0) - pfirst) * this.rowHeight + 'px';
      spacers[1].style.height = (pfirst + prows - (p.first || 0) - rows) * this.rowHeight + 'px';
    }
    this.asking = false;
    this.drawPager();
    // A long list goes out before it is counted: ask for its length at once.
    if (p.counting) {
      this.asking = true;
      this.emit('rows', p.first || 0);
    } else if (this.windowed) {
      this.scrolled();
    }
  }
  // The page buttons under the rows, when there is more than one page.
  drawPager() {
    const p = this.p;
    const size = p.psize > 0 ? p.psize : Math.max(1, p.total || 0);
    const pages = Math.max(1, Math.ceil((p.total || 0) / size));
    const page = Math.floor((p.first || 0) / size);
    this.pager.replaceChildren();
    this.el.classList.toggle('paged', pages > 1);
    if (pages > 1) {
      const nav = (label, target, disabled) => {
        const b = el('button', 'btn pager-btn');
        b.type = 'button';
        b.textContent = label;
        b.disabled = disabled;
        b.addEventListener('click', () => this.emit('page', target));
        return b;
      };
      const info = el('span', 'pager-info');
      info.textContent = 'Página ' + (page + 1) + ' de ' + pages + ' · ' + p.total + ' registros';
      this.pager.append(nav('«', 0, page === 0), nav('‹', page - 1, page === 0), info,
        nav('›', page + 1, page >= pages - 1), nav('»', pages - 1, page >= pages - 1));
    }
  }
  markCur() {
    if (!this.body_) return;
    for (const tr of this.body_.querySelectorAll('tr.sel')) tr.classList.remove('sel');
    const tr = this.body_.querySelector('tr[data-row="' + this.p.cur + '"]');
    if (tr) tr.classList.add('sel');
  }
  focusTarget() { return this.scroll; }
}

// A pivot grid as the server lays it out: its title, the header rows of the
// column axis, a page of rows with subtotals and the grand total set apart.
// A click on the row labels' header asks the server for the other order.
class PivotGridCtl extends DbGridCtl {
  build() {
    super.build();
    this.caption = el('div', 'pivot-title');
    this.el.prepend(this.caption);
  }
  pick(e, kind) {
    if (kind !== 'click' || !this.enabledTree() || !e.target.closest('th.pivot-sort')) return;
    this.emit('click', this.p.ord === 'desc' ? 0 : 1);
  }
  render(p) {
    if ('title' in p) this.caption.textContent = p.title || '';
    if ('hdr' in p || 'rows' in p || 'w' in p) this.draw();
  }
  draw() {
    const p = this.p, hdr = p.hdr || [], w = p.w || [], ca = p.ca || [], tc = p.tc || [], nl = p.nl || 0;
    const total = (c) => c >= nl && tc[c - nl] === 1;
    const colgroup = el('colgroup');
    w.forEach((width) => {
      const col = el('col');
      col.style.width = width + 'px';
      colgroup.append(col);
    });
    const head = el('thead');
    hdr.forEach((row, h) => {
      const tr = el('tr');
      row.forEach((t, c) => {
        const th = el('th');
        th.textContent = t;
        if (c >= nl) th.style.textAlign = ca[c] || 'right';
        if (total(c)) th.classList.add('pivot-total');
        // The row labels' header sorts the rows.
        if (h === hdr.length - 1 && c < nl && this.has('click')) {
          th.classList.add('pivot-sort');
          if (c === 0) th.textContent = t + (p.ord === 'desc' ? ' ▼' : ' ▲');
        }
        tr.append(th);
      });
      head.append(tr);
    });
    const body = el('tbody');
    (p.rows || []).forEach((row, i) => {
      const tr = el('tr');
      const kind = (p.kinds || [])[i];
      if (kind === 's') tr.classList.add('pivot-subtotal');
      if (kind === 'g') tr.classList.add('pivot-grandtotal');
      row.forEach((t, c) => {
        const td = el('td');
        td.textContent = t;
        if (ca[c] && ca[c] !== 'left') td.style.textAlign = ca[c];
        if (total(c)) td.classList.add('pivot-total');
        tr.append(td);
      });
      body.append(tr);
    });
    this.body_ = body;
    this.table.replaceChildren(colgroup, head, body);
    this.drawPager();
  }
  markCur() {}
}

// Rows of a dataset with the row being edited typed into in place: inputs,
// lists and check boxes per column kind. Each committed cell goes to the
// server at once as [row, column, text], so the form's buttons follow the edit.
class DbEditGridCtl extends DbGridCtl {
  build() {
    this.el = el('div');
    this.scroll = el('div', 'dbgrid-scroll');
    this.scroll.tabIndex = 0;
    this.table = el('table');
    this.scroll.append(this.table);
    this.el.append(this.scroll);
    this.table.addEventListener('click', (e) => {
      if (e.target.closest('input,select')) return;
      const tr = e.target.closest('tbody tr');
      if (!tr || !this.enabledTree()) return;
      const row = +tr.dataset.row;
      if (row !== this.p.cur) {
        this.p.cur = row;
        this.markCur();
        this.value(row);
        this.emit('change');
      }
      if (this.has('click')) this.emit('click');
    });
    this.table.addEventListener('dblclick', (e) => {
      if (!e.target.closest('input,select') && e.target.closest('tbody tr') && this.has('dblclick')) this.emit('dblclick');
    });
    this.watchFocus(this.scroll);
  }
  render(p) {
    if ('cols' in p || 'rows' in p || 'cur' in p || 'edit' in p || 'ro' in p || 'auto' in p) this.draw();
  }
  // The row whose cells are typed into: the edited one, or the current one where typing starts the edit.
  typedRow() {
    if (this.p.ro) return -1;
    if (this.p.edit >= 0) return this.p.edit;
    return this.p.auto ? this.p.cur : -1;
  }
  commit(r, c, text) {
    this.value([r, c, text]);
    this.emit('change');
  }
  editor(col, r, c, text) {
    if (col.k === 'check') {
      const box = el('input');
      box.type = 'checkbox';
      box.checked = text === 'S';
      box.addEventListener('change', () => this.commit(r, c, box.checked ? 'S' : 'N'));
      return box;
    }
    if (col.k === 'pick' || col.k === 'lookup') {
      const sel = el('select');
      const blank = el('option');
      blank.value = '';
      sel.append(blank);
      for (const it of col.items || []) {
        const o = el('option');
        const [key, label] = col.k === 'lookup' ? it : [it, it];
        o.value = key;
        o.textContent = label;
        if (label === text) o.selected = true;
        sel.append(o);
      }
      sel.addEventListener('change', () => this.commit(r, c, sel.value));
      return sel;
    }
    const inp = el('input');
    inp.type = 'text';
    inp.autocomplete = 'off';
    inp.spellcheck = false;
    inp.value = text;
    if (col.k === 'num') inp.inputMode = 'decimal';
    inp.addEventListener('input', () => { if (col.up) inp.value = inp.value.toUpperCase(); });
    inp.addEventListener('change', () => this.commit(r, c, inp.value));
    return inp;
  }
  draw() {
    const p = this.p, cols = p.cols || [];
    const focused = document.activeElement && document.activeElement.closest && document.activeElement.closest('td');
    const keep = focused && this.table.contains(focused) ? [+focused.dataset.r, +focused.dataset.c] : null;
    const colgroup = el('colgroup');
    const head = el('thead'), htr = el('tr');
    for (const col of cols) {
      const cg = el('col');
      cg.style.width = (col.w || 100) + 'px';
      colgroup.append(cg);
      const th = el('th');
      th.textContent = col.t;
      if (col.k === 'num') th.style.textAlign = 'right';
      htr.append(th);
    }
    head.append(htr);
    const body = el('tbody');
    const typed = this.typedRow();
    (p.rows || []).forEach((row, r) => {
      const tr = el('tr');
      tr.dataset.row = r;
      if (r === p.cur) tr.classList.add('sel');
      if (r === typed) tr.classList.add('typed');
      if (r === p.edit) tr.classList.add('editing');
      row.forEach((text, c) => {
        const col = cols[c] || {};
        const td = el('td');
        td.dataset.r = r;
        td.dataset.c = c;
        if (col.k === 'num') td.style.textAlign = 'right';
        if (r === typed && !col.ro) td.append(this.editor(col, r, c, text));
        else if (col.k === 'check') td.textContent = text === 'S' ? '\u2611' : '\u2610';
        else td.textContent = text;
        tr.append(td);
      });
      body.append(tr);
    });
    this.body_ = body;
    this.table.replaceChildren(colgroup, head, body);
    if (keep) {
      const td = body.querySelector('td[data-r="' + keep[0] + '"][data-c="' + keep[1] + '"]');
      const target = td && td.querySelector('input,select');
      if (target) target.focus();
    }
  }
}

class TreeCtl extends Ctl {
  build() {
    this.el = el('div');
    this.el.tabIndex = 0;
    this.open = new Set();
    this.el.addEventListener('click', (e) => {
      const row = e.target.closest('.tree-row');
      if (!row || !this.enabledTree()) return;
      const id = +row.dataset.id;
      if (e.target.closest('.tree-caret')) { this.toggle(id); return; }
      if (row.classList.contains('parent') && !this.has('click')) this.toggle(id);
      this.p.selnode = id;
      this.markSel();
      this.value(id);
      if (this.has('change')) this.emit('change');
      if (this.has('click')) this.emit('click');
    });
    this.el.addEventListener('dblclick', (e) => {
      if (e.target.closest('.tree-row') && this.has('dblclick')) this.emit('dblclick');
    });
    this.watchFocus(this.el);
  }
  toggle(id) {
    if (this.open.has(id)) this.open.delete(id); else this.open.add(id);
    this.draw();
  }
  render(p) {
    if ('nodes' in p) {
      for (const [id, , , , exp] of p.nodes) if (exp) this.open.add(id);
      this.draw();
    } else if ('selnode' in p) this.markSel();
  }
  draw() {
    const kids = new Map();
    for (const n of this.p.nodes || []) {
      if (!kids.has(n[1])) kids.set(n[1], []);
      kids.get(n[1]).push(n);
    }
    const build = (parent, depth) => {
      const ul = el('ul');
      for (const [id, , text, vis] of kids.get(parent) || []) {
        if (!vis) continue;
        const li = el('li');
        const row = el('div', 'tree-row');
        row.dataset.id = id;
        row.style.paddingLeft = (8 + depth * 16) + 'px';
        const has = (kids.get(id) || []).some((k) => k[3]);
        const caret = el('span', 'tree-caret');
        if (has) { row.classList.add('parent'); caret.classList.toggle('open', this.open.has(id)); }
        const t = el('span', 'tree-text');
        if (this.p.html) t.innerHTML = text; else t.textContent = text;  // html: the form's own markup
        row.append(caret, t);
        li.append(row);
        if (has && this.open.has(id)) li.append(build(id, depth + 1));
        ul.append(li);
      }
      return ul;
    };
    this.el.replaceChildren(build(0, 0));
    this.markSel();
  }
  markSel() {
    for (const r of this.el.querySelectorAll('.tree-row.sel')) r.classList.remove('sel');
    const r = this.el.querySelector('.tree-row[data-id="' + this.p.selnode + '"]');
    if (r) r.classList.add('sel');
  }
  focusTarget() { return this.el; }
}

class PagesCtl extends Ctl {
  build() {
    this.el = el('div');
    this.tabs = el('div', 'tabs');
    this.tabs.setAttribute('role', 'tablist');
    this.body = el('div', 'pages-body');
    this.el.append(this.tabs, this.body);
  }
  render(p) { if ('page' in p) this.drawTabs(); }
  drawTabs() {
    this.tabs.replaceChildren();
    this.children.forEach((sheet, i) => {
      const b = el('button', 'tab');
      b.type = 'button';
      b.setAttribute('role', 'tab');
      b.textContent = sheet.p.cap || '';
      b.classList.toggle('active', i === this.p.page);
      b.style.display = sheet.vis ? '' : 'none';
      b.addEventListener('click', () => {
        if (!this.enabledTree() || i === this.p.page) return;
        this.p.page = i;
        this.value(i);
        this.drawTabs();
        this.view.layout();
        if (this.has('change')) this.emit('change');
      });
      this.tabs.append(b);
      sheet.el.classList.toggle('inactive', i !== this.p.page);
    });
  }
}

class TabCtl extends Container {
  render(p) { if (('cap' in p || 'vis' in p) && this.parent && this.parent.drawTabs) this.parent.drawTabs(); }
}

class ImageCtl extends Ctl {
  build() {
    this.el = el('div');
    this.img = el('img');
    this.img.alt = '';
    this.el.append(this.img);
    this.clickable(this.el);
  }
  render(p) {
    if ('url' in p) { if (p.url) this.img.src = p.url; else this.img.removeAttribute('src'); this.img.style.display = p.url ? '' : 'none'; }
    if ('fit' in p) this.img.style.objectFit = p.fit === 'none' ? 'none' : p.fit;
  }
}

class UrlFrameCtl extends Ctl {
  build() { this.el = el('div'); this.frame = el('iframe'); this.el.append(this.frame); }
  render(p) { if ('url' in p) this.frame.src = p.url || 'about:blank'; }
}

class HtmlFrameCtl extends Ctl {
  build() { this.el = el('div'); this.clickable(this.el); }
  render(p) { if ('html' in p) this.el.innerHTML = p.html; }  // composed by the server's own code
}

// The bars come as data and are drawn as SVG in the control's own units.
class ChartCtl extends Ctl {
  build() { this.el = el('div'); this.clickable(this.el); }
  render(p) {
    if ('title' in p || 'bars' in p || 'b' in p) drawBarChart(this.el, this.p, this.b[2], this.b[3]);
  }
}

class TimerCtl extends Ctl {
  build() { this.el = el('div'); this.el.hidden = true; this.isTimer = true; }
  render() { this.view.retime(this); }
  tick() {
    const api = this.view.api;
    if (!this.en || !this.has('timer') || api.blocked() || api.busy()) return;
    this.emit('timer');
  }
}

function megabytes(n) { return `${Math.round(n / (1 << 20))} MB`; }

class UploadCtl extends Ctl {
  build() {
    this.el = el('div');
    this.btn = el('button', 'btn');
    this.btn.type = 'button';
    this.file = el('input');
    this.file.type = 'file';
    this.file.hidden = true;
    this.el.append(this.btn, this.file);
    this.btn.addEventListener('click', () => this.file.click());
    this.file.addEventListener('change', () => {
      const f = this.file.files[0];
      this.file.value = '';
      if (!f) return;
      // A file over the server's limit is not sent at all: the user is told why.
      if (this.p.max > 0 && f.size > this.p.max) {
        this.view.api.message(`El archivo ${f.name} pasa del límite de ${megabytes(this.p.max)} por archivo; no se subió.`);
        return;
      }
      this.view.api.upload(this.view.id, this.path, f);
    });
  }
  render(p) {
    if ('cap' in p) this.btn.innerHTML = svg('add') + '<span></span>', this.btn.querySelector('span').textContent = p.cap || 'Subir archivo';
    if ('accept' in p) this.file.accept = p.accept || '';
    if ('max' in p) this.btn.title = p.max > 0 ? `Archivos de hasta ${megabytes(p.max)}` : '';
  }
  setEnabled(on) { this.btn.disabled = !on; }
  focusTarget() { return this.btn; }
}

const TYPES = {
  frame: FrameCtl, panel: PanelCtl, label: LabelCtl, edit: EditCtl, date: DateCtl, memo: MemoCtl, check: CheckCtl,
  radio: RadioCtl, combo: ComboCtl, lookup: LookupCtl, button: ButtonCtl, grid: GridCtl, dbgrid: DbGridCtl, dbeditgrid: DbEditGridCtl, pivotgrid: PivotGridCtl,
  tree: TreeCtl, pages: PagesCtl, tab: TabCtl, image: ImageCtl, urlframe: UrlFrameCtl, pdfframe: UrlFrameCtl,
  htmlframe: HtmlFrameCtl, timer: TimerCtl, upload: UploadCtl,
  chart: ChartCtl,
};

// ------------------------------------------------------------------ forms

// Sizes the style sheet gives the parts of a window the server does not place.
const TITLE_HEIGHT = 40, WINDOW_MARGIN = 8, WINDOW_BORDER = 1, PANEL_HEAD = 34, TABS_HEIGHT = 36,
      CONTENT_PAD = 8;
// Below this a window's text gets hard to read: its body scrolls instead.
const MIN_SCALE = 0.7;
// Captions shrink no further than this to fit.
const MIN_FONT = 10.5;

// What Tab stops at inside a window: the controls' own inputs and buttons, not
// the folding arrows of panels, the page tabs or a grid's pager.
const STOPS = 'input:not([type=file]):not([type=hidden]), select, textarea, button:not(.panel-fold, .tabs > .tab, .pager > .pager-btn)';

// Shown and enabled: the keyboard can stay on it.
export function reachable(e) {
  return e.isConnected && !e.disabled && e.offsetParent !== null && !e.closest('.inactive');
}

function radioStop(e, all) {
  const group = all.filter((o) => o.type === 'radio' && o.name === e.name);
  return e.checked || (!group.some((o) => o.checked) && group[0] === e);
}

class FormCtl extends Ctl {
  build() {
    const v = this.view;
    this.el = el('section', 'win');
    this.el.setAttribute('role', 'dialog');
    this.title = el('header', 'win-title');
    this.cap = el('span', 'win-cap');
    this.closeBtn = el('button', 'win-close');
    this.closeBtn.type = 'button';
    this.closeBtn.setAttribute('aria-label', 'Cerrar');
    this.closeBtn.innerHTML = svg('close');
    this.closeBtn.addEventListener('click', () => v.api.emit(v.id, '', 'close'));
    this.title.append(this.cap, this.closeBtn);
    this.body = el('div', 'win-body');
    // The body keeps the size the form asks for; a window larger than the page
    // scrolls here, under a title bar that stays in sight with its close button.
    this.scroller = el('div', 'win-scroll');
    this.sizer = el('div', 'win-sizer');
    this.sizer.append(this.body);
    this.scroller.append(this.sizer);
    this.el.append(this.title, this.scroller);
    this.drag(this.title);
  }
  render(p) {
    if ('cap' in p) this.cap.textContent = p.cap;
    if ('border' in p || 'max' in p) {
      const bare = this.p.border === 'none';
      this.title.style.display = bare ? 'none' : '';
      this.el.classList.toggle('bare', bare);
      this.el.classList.toggle('maximized', !!this.p.max);
    }
    if ('modal' in p) this.view.setModal(!!p.modal);
  }
  drag(handle) {
    handle.addEventListener('pointerdown', (e) => {
      if (e.target.closest('button') || this.p.max) return;
      const r = this.el.getBoundingClientRect();
      const dx = e.clientX - r.left, dy = e.clientY - r.top;
      // The window stays whole on the page and off its header.
      const move = (m) => {
        const top = this.view.api.pageTop();
        this.el.style.left = Math.max(0, Math.min(innerWidth - r.width, m.clientX - dx)) + 'px';
        this.el.style.top = Math.max(top, Math.min(innerHeight - r.height, m.clientY - dy)) + 'px';
      };
      const up = () => { removeEventListener('pointermove', move); removeEventListener('pointerup', up); };
      addEventListener('pointermove', move);
      addEventListener('pointerup', up);
    });
  }
}

export class FormView {
  constructor(id, def, api) {
    this.id = id;
    this.api = api;
    this.ctls = new Map();
    this.byEl = new Map();
    this.timers = new Map();
    this.z = 0;
    this.root = el('div', 'win-layer');
    this.form = this.make(def, null);
    this.root.append(this.form.el);
    this.root.addEventListener('keydown', (e) => this.onKey(e));
    this.root.addEventListener('focusin', (e) => { this.lastFocus = e.target; });
    // A click on a window behind another brings it forward; a modal window's
    // backdrop keeps the windows under it out of reach.
    // Full-page forms stay underneath, as the page the windows open over.
    this.form.el.addEventListener('pointerdown', () => { if (!this.api.blocked() && !this.form.p.max) api.raise(this); });
  }
  make(def, parent) {
    const Type = parent ? TYPES[def.t] || Container : FormCtl;
    const c = new Type(this, def, parent);
    this.ctls.set(c.path, c);
    this.byEl.set(c.el, c);
    for (const ch of def.ch || []) {
      const k = this.make(ch, c);
      c.children.push(k);
      (c.body || c.el).append(k.el);
    }
    c.update(def.p || {});
    return c;
  }
  hasEvent(name) { return this.form.has(name); }
  set(path, p, ev) {
    const c = this.ctls.get(path);
    if (!c) return;
    if (ev !== undefined) c.ev = ev;
    c.update(p);
  }
  setModal(on) {
    if (on && !this.backdrop) {
      this.backdrop = el('div', 'backdrop');
      this.root.prepend(this.backdrop);
    } else if (!on && this.backdrop) {
      this.backdrop.remove();
      this.backdrop = null;
    }
  }
  setZ(z) { this.z = z; this.root.style.zIndex = z; }
  // A borderless full-page form is the page the windows open over.
  isPage() { return !!this.form.p.max && this.form.p.border === 'none'; }
  // The bottom of the page's bands along its top edge (the main menu's header).
  headerBottom() {
    let bottom = 0;
    for (const c of this.form.children) {
      if (c.al === 'top' && c.vis && !c.isTimer) bottom = Math.max(bottom, c.el.getBoundingClientRect().bottom);
    }
    return Math.round(bottom);
  }
  // Puts a new window in the middle of the room left under the page's header.
  center(top) {
    if (this.form.p.max) return;
    const w = this.form.el, r = w.getBoundingClientRect(), gap = 8;
    w.style.left = Math.max(gap, (innerWidth - r.width) / 2) + 'px';
    w.style.top = top + Math.max(gap, (innerHeight - top - r.height) * 0.4) + 'px';
  }
  // Brings a window back into the page, under its header, after the page or
  // the window changed size.
  keepInside(top) {
    if (this.form.p.max) return;
    const w = this.form.el, r = w.getBoundingClientRect();
    const x = Math.max(0, Math.min(r.left, innerWidth - r.width));
    const y = Math.max(top, Math.min(r.top, innerHeight - r.height));
    if (x !== r.left) w.style.left = x + 'px';
    if (y !== r.top) w.style.top = y + 'px';
  }
  layout() {
    this.fit();
    this.box(this.form);
    for (const c of this.ctls.values()) c.setEnabled(c.enabledTree());
    for (const c of this.ctls.values()) if (c instanceof PagesCtl) c.drawTabs();
    this.fitCaptions();
  }
  // The room a window may take under the page's header.
  room() {
    if (this.isPage()) return {w: innerWidth, h: innerHeight};
    const title = this.form.title.style.display === 'none' ? 0 : TITLE_HEIGHT;
    const margin = this.form.p.max ? 0 : 2 * WINDOW_MARGIN + 2 * WINDOW_BORDER;
    return {w: innerWidth - margin, h: innerHeight - this.api.pageTop() - margin - title};
  }
  // The window takes the size its controls need (never less than the form
  // asks for) and, when that is more than the page has room for, is drawn
  // smaller as a whole, so that its toolbar and its buttons show when it
  // opens; only past a legible size does its body scroll.
  fit() {
    const f = this.form, room = this.room();
    const need = this.need(f);
    let w = Math.max(f.b[2], need.w), h = Math.max(f.b[3], need.h);
    if (this.isPage()) {
      w = room.w;
      h = room.h;
    } else if (f.p.max) {
      w = Math.max(room.w, need.w);
      h = Math.max(room.h, need.h);
    }
    // The page itself is never drawn smaller: its windows are.
    const scale = this.isPage() ? 1 : Math.max(MIN_SCALE, Math.min(1, room.w / w, room.h / h));
    // A full-page window fills the room at its scale.
    if (f.p.max) {
      w = Math.max(w, room.w / scale);
      h = Math.max(h, room.h / scale);
    }
    this.scale = scale;
    this.size = {w: Math.ceil(w), h: Math.ceil(h)};
    f.body.style.width = this.size.w + 'px';
    f.body.style.height = this.size.h + 'px';
    f.body.style.transform = scale < 1 ? `scale(${scale})` : '';
    f.sizer.style.width = Math.floor(this.size.w * scale) + 'px';
    f.sizer.style.height = Math.floor(this.size.h * scale) + 'px';
    f.el.classList.toggle('scaled', scale < 1);
  }
  // The size a control's inner area needs to show its visible children:
  // those placed by coordinates where they stand, aligned ones stacked along
  // their edges, containers as large as their own content needs.
  need(ctl) {
    let w = 0, h = 0, topH = 0, sideW = 0, stackW = 0, stackH = 0;
    for (const c of ctl.children) {
      if (c.isTimer || !c.vis || c.el.classList.contains('over')) continue;
      const [x, y] = c.b;
      const own = this.outer(c);
      switch (c.al) {
        case 'top':
        case 'bottom':
          topH += own.h;
          stackW = Math.max(stackW, own.w);
          break;
        case 'left':
        case 'right':
          sideW += own.w;
          stackH = Math.max(stackH, own.h);
          break;
        case 'client':
          stackW = Math.max(stackW, own.w);
          stackH = Math.max(stackH, own.h);
          break;
        default:
          w = Math.max(w, x + own.w);
          h = Math.max(h, y - this.foldRise(ctl, c) + own.h);
      }
    }
    return {w: Math.max(w, sideW + stackW), h: Math.max(h, topH + stackH)};
  }
  // How far a control placed by coordinates moves up: a folded panel above
  // it, placed by coordinates too and across the same columns, gives up the
  // room its body took, so that a search that folds its filter brings the
  // results up under it instead of leaving a blank band.
  foldRise(ctl, c) {
    let rise = 0;
    const [x, y, w] = c.b;
    for (const p of ctl.children) {
      if (p === c || !p.folded || !p.vis || p.al || p.el.classList.contains('over')) continue;
      const [px, py, pw, ph] = p.b;
      if (y >= py + ph && x < px + pw && px < x + w) rise += ph - this.outer(p).h;
    }
    return Math.max(0, rise);
  }
  // A child's outer size: what the form gave it, a container grown to hold
  // its content (a page control's tab strip and a panel's title included).
  outer(c) {
    let [, , w, h] = c.b;
    if (c.folded) return c.al === 'left' || c.al === 'right' ? {w: 36, h} : {w, h: 36};
    if (!(c.body && c.children.length) || c.type === 'tab') return {w, h};
    const inner = c instanceof PagesCtl ? this.pagesNeed(c) : this.need(c);
    const head = c instanceof PagesCtl ? TABS_HEIGHT : c.el.classList.contains('has-head') ? PANEL_HEAD : 0;
    // Only content that does not fit makes it grow, with a margin after it.
    return {
      w: inner.w > w ? inner.w + CONTENT_PAD : w,
      h: inner.h + head > h ? inner.h + head + CONTENT_PAD : h,
    };
  }
  pagesNeed(pages) {
    let w = 0, h = 0;
    for (const sheet of pages.children) {
      if (!sheet.vis) continue;
      const n = this.need(sheet);
      w = Math.max(w, n.w);
      h = Math.max(h, n.h);
    }
    return {w, h};
  }
  // Aligned children take the edges of their parent in order, the one that
  // fills what is left once the others have taken theirs; a band along the
  // top or bottom is never shorter than its content; the rest sit where the
  // form put them, a list shown over the fields kept inside its parent.
  box(ctl) {
    const body = ctl.body;
    if (!body || ctl.el.style.display === 'none') return;
    const W = ctl === this.form ? this.size.w : body.clientWidth;
    const H = ctl === this.form ? this.size.h : body.clientHeight;
    let l = 0, t = 0, r = W, b = H;
    const fill = [];
    for (const c of ctl.children) {
      if (c.isTimer || !c.vis) continue;
      let [x, y, w, h] = c.b;
      if (c.al === 'top' || c.al === 'bottom' || c.al === 'left' || c.al === 'right')
        ({w, h} = this.outer(c));
      switch (c.al) {
        case 'top': this.place(c, l, t, r - l, h); t += h; break;
        case 'bottom': this.place(c, l, b - h, r - l, h); b -= h; break;
        case 'left': this.place(c, l, t, w, b - t); l += w; break;
        case 'right': this.place(c, r - w, t, w, b - t); r -= w; break;
        case 'client':
          fill.push(c);
          break;
        default:
          if (c.el.classList.contains('over')) {
            x = Math.max(0, Math.min(x, W - w));
            y = Math.max(0, Math.min(y, H - h));
          } else {
            y -= this.foldRise(ctl, c);
          }
          // A folded panel shows only its bar.
          if (c.folded) ({h} = this.outer(c));
          this.place(c, x, y, w, h);
      }
    }
    for (const c of fill) this.place(c, l, t, r - l, b - t);
    for (const c of ctl.children) this.box(c);
  }
  // A caption a little too long for its button or label is drawn tighter and
  // then smaller rather than cut short.
  fitCaptions() {
    for (const c of this.ctls.values()) {
      if (!(c instanceof ButtonCtl || c instanceof LabelCtl) || !c.vis || c.el.offsetParent === null)
        continue;
      const e = c.el, fs = c.p.st && c.p.st.fs;
      e.classList.remove('tight');
      e.style.fontSize = fs ? fs + 'px' : '';
      if (e.scrollWidth <= e.clientWidth + 1 || e.classList.contains('wrap')) continue;
      e.classList.add('tight');
      const base = parseFloat(getComputedStyle(e).fontSize);
      for (let size = base - 0.5; e.scrollWidth > e.clientWidth + 1 && size >= MIN_FONT; size -= 0.5) {
        e.style.fontSize = size + 'px';
      }
    }
  }
  place(c, x, y, w, h) {
    const s = c.el.style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w > 0 ? w + 'px' : '';
    s.height = h > 0 ? h + 'px' : '';
  }
  retime(t) {
    clearInterval(this.timers.get(t.path));
    this.timers.delete(t.path);
    if (t.en && t.has('timer') && t.p.interval > 0) this.timers.set(t.path, setInterval(() => t.tick(), t.p.interval));
  }
  focus(path) {
    const c = this.ctls.get(path);
    const target = c && c.focusTarget();
    if (target) this.focusOn(target);
  }
  focusOn(target) {
    target.focus();
    if (target.select && target.tagName === 'INPUT') target.select();
  }
  // The form's controls that take the keyboard, in the order Tab visits them;
  // a radio group is one stop (its checked item, or its first), as for Tab.
  // `from` stays in the list even when it could not be reached by Tab.
  stops(from) {
    const all = [...this.form.body.querySelectorAll(STOPS)];
    return all.filter((e) => e === from || (reachable(e) && !e.readOnly && e.tabIndex >= 0 &&
      (e.type !== 'radio' || radioStop(e, all))));
  }
  // A newly shown form starts at its first field, or at its first button
  // when it has no field.
  focusFirst() {
    const list = this.stops();
    const first = list.find((e) => e.tagName !== 'BUTTON') || list[0];
    if (first) this.focusOn(first);
  }
  // Back to the control the keyboard last left in this form when it can still
  // take it (a modal window over it has closed), else to the first one.
  focusBack() {
    const t = this.lastFocus;
    if (t && this.root.contains(t) && reachable(t) && t.tabIndex >= 0) t.focus();
    else this.focusFirst();
  }
  ctlOf(node) {
    for (let e = node; e && e !== this.root; e = e.parentElement) {
      const c = this.byEl.get(e);
      if (c) return c;
    }
    return null;
  }
  onKey(e) {
    if (this.api.blocked()) return;
    if (e.key === 'Escape' && this.form.p.modal) {
      e.preventDefault();
      this.api.emit(this.id, '', 'close');
      return;
    }
    if (e.key !== 'Enter' || e.defaultPrevented || e.isComposing || e.altKey || e.ctrlKey || e.metaKey) return;
    const t = e.target;
    // Buttons press, memos take a new line, and a control the server answers
    // Enter for (a search box) keeps it.
    if (!t.matches('input:not([type=file]), select') || !this.form.body.contains(t)) return;
    const ctl = this.ctlOf(t);
    if (ctl && ctl.has('keydown')) return;
    // Enter and Shift+Enter move between fields, as a clerk keys a document;
    // arriving at the form's default button presses it.
    e.preventDefault();
    const list = this.stops(t);
    const step = e.shiftKey ? -1 : 1;
    const next = list[(list.indexOf(t) + step + list.length) % list.length];
    if (!next || next === t) return;
    this.focusOn(next);
    const target = this.ctlOf(next);
    if (step > 0 && target instanceof ButtonCtl && target.p.def && !next.disabled) next.click();
  }
  destroy() {
    for (const h of this.timers.values()) clearInterval(h);
    this.timers.clear();
    this.root.remove();
  }
}
