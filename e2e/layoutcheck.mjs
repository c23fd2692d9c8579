// What the browser tests check of a window's layout: the window and its
// close button lie in the page, its buttons and fields in the part of the
// window that shows, without scrolling; no two controls cover each other and
// no caption is cut short.
// The problems of the window of that form, each a line naming the control.
export function layoutProblems(page, formName) {
  return page.evaluate((formName) => {
    const win = document.querySelector(`.win[data-name="${formName}"]`);
    if (!win) return [`${formName}: no window`];
    const out = [];
    const round = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}×${Math.round(r.height)}`;
    const inside = (r, o, slack = 1) => r.left >= o.left - slack && r.top >= o.top - slack &&
      r.right <= o.right + slack && r.bottom <= o.bottom + slack;
    const page = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    const wr = win.getBoundingClientRect();
    if (!inside(wr, page)) out.push(`the window (${round(wr)}) does not fit the page ${innerWidth}×${innerHeight}`);
    const closeBtn = win.querySelector('.win-close');
    if (closeBtn && closeBtn.offsetParent !== null && !inside(closeBtn.getBoundingClientRect(), page)) {
      out.push('the close button is off the page');
    }
    // The part of the body that shows: the scroller's box within the page.
    const scroller = win.querySelector('.win-scroll') || win;
    const sr = scroller.getBoundingClientRect();
    const view = {
      left: Math.max(sr.left, 0), top: Math.max(sr.top, 0),
      right: Math.min(sr.left + scroller.clientWidth, sr.right, innerWidth),
      bottom: Math.min(sr.top + scroller.clientHeight, sr.bottom, innerHeight),
    };
    const shown = (e) => {
      if (e.offsetParent === null && getComputedStyle(e).position !== 'fixed') return false;
      if (e.closest('.inactive')) return false;
      for (let p = e; p && p !== win; p = p.parentElement) {
        const s = getComputedStyle(p);
        if (s.display === 'none' || s.visibility === 'hidden') return false;
      }
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0;
    };
    const nameOf = (e) => e.closest('[data-name]')?.dataset.name ?? e.tagName;
    // Grids and trees scroll their own rows.
    const inGrid = (e) => !!e.closest('.ctl-grid, .ctl-dbgrid, .ctl-dbeditgrid, .ctl-tree');
    const inputs = [...win.querySelectorAll('.win-body button, .win-body input:not([type=file]):not(.date-picker), .win-body select, .win-body textarea')]
      .filter((e) => shown(e) && !inGrid(e) && !e.closest('.edit-clear'));
    for (const e of inputs) {
      const r = e.getBoundingClientRect();
      if (!inside(r, view)) out.push(`${nameOf(e)} (${round(r)}) lies outside the window's view (${round(new DOMRect(view.left, view.top, view.right - view.left, view.bottom - view.top))})`);
    }
    // Controls that draw something of their own; containers only hold them.
    const leafTypes = ['label', 'edit', 'date', 'memo', 'check', 'radio', 'combo', 'lookup', 'button', 'grid',
      'dbgrid', 'dbeditgrid', 'tree', 'image', 'upload', 'urlframe', 'pdfframe', 'htmlframe'];
    const leaves = [...win.querySelectorAll('.win-body .ctl')]
      .filter((e) => leafTypes.some((t) => e.classList.contains('ctl-' + t)) && shown(e));
    // A label covers only where its text is drawn.
    const boxOf = (e) => {
      const r = e.getBoundingClientRect();
      if (!e.classList.contains('ctl-label')) return r;
      const range = document.createRange();
      range.selectNodeContents(e);
      const t = range.getBoundingClientRect();
      if (t.width === 0) return null;
      return new DOMRect(Math.max(t.left, r.left), Math.max(t.top, r.top),
        Math.min(t.right, r.right) - Math.max(t.left, r.left), Math.min(t.bottom, r.bottom) - Math.max(t.top, r.top));
    };
    const boxes = leaves.map((e) => ({ e, r: boxOf(e) })).filter((b) => b.r && b.r.width > 0 && b.r.height > 0);
    // Pick lists and searches a form shows over its own fields are meant to
    // cover them, and a search opened over another search covers that one.
    const over = (e) => e.closest('.ctl.over');
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        const a = boxes[i], b = boxes[j];
        if (a.e.contains(b.e) || b.e.contains(a.e) || over(a.e) !== over(b.e)) continue;
        const w = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
        const h = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
        if (w > 1 && h > 1) out.push(`${nameOf(a.e)} (${round(a.r)}) and ${nameOf(b.e)} (${round(b.r)}) overlap`);
      }
    }
    // Captions drawn whole: no button or label cuts its text short.
    for (const e of leaves) {
      if (!(e.classList.contains('ctl-button') || e.classList.contains('ctl-label'))) continue;
      if (e.classList.contains('wrap')) continue;
      if (e.scrollWidth > e.clientWidth + 1) out.push(`${nameOf(e)}: its caption "${e.textContent.trim()}" is cut short`);
    }
    // Every column title of a grid drawn whole over its column, in the grid's
    // header or in the caption boxes a document's item row stands under: a
    // title cut to "% Des" leaves the user guessing what the column holds.
    for (const t of win.querySelectorAll('.win-body .ctl thead th, .win-body .ctl-edit.col-title input')) {
      const text = (t.tagName === 'INPUT' ? t.value : t.textContent).trim();
      if (t.hidden || !text || !shown(t)) continue;
      if (t.scrollWidth > t.clientWidth + 2) out.push(`${nameOf(t)}: its column title "${text}" is cut short`);
    }
    // Every choice of a radio group drawn whole in its place, none running into the next.
    for (const item of win.querySelectorAll('.win-body .ctl-radio .radio-item')) {
      if (shown(item) && item.scrollWidth > item.clientWidth + 1)
        out.push(`${nameOf(item)}: its choice "${item.textContent.trim()}" does not fit`);
    }
    return out;
  }, formName);
}

// The names of the windows on the page, the page itself (the main menu) left out.
export function windowNames(page) {
  return page.evaluate(() => [...document.querySelectorAll('.win:not(.maximized.bare)')].map((w) => w.dataset.name));
}


// The grids of the window that show no row under their header: a list the
// layout left a strip for (a grid pressed to its header by the controls
// around it shows the user nothing). Room for two rows at least.
export function shortGrids(page, formName) {
  return page.evaluate((formName) => {
    const win = document.querySelector(`.win[data-name="${formName}"]`);
    if (!win) return [];
    const out = [];
    for (const g of win.querySelectorAll('.win-body .ctl-grid, .win-body .ctl-dbgrid, .win-body .ctl-dbeditgrid')) {
      if (g.offsetParent === null || g.closest('.inactive')) continue;
      const r = g.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) continue;
      const head = g.querySelector('thead')?.getBoundingClientRect().height ?? 0;
      if (r.height - head < 44) out.push(`${g.dataset.name} is ${Math.round(r.height)} px tall: no room for its rows`);
    }
    return out;
  }, formName);
}

// Dates the window shows the way the database keeps them (2026-12-16) among
// the dd/mm/aaaa ones the user reads and types: cells, boxes and captions.
export function isoDates(page, formName) {
  return page.evaluate((formName) => {
    const win = document.querySelector(`.win[data-name="${formName}"]`);
    if (!win) return [];
    const iso = /\b\d{4}-\d{2}-\d{2}\b/;
    const out = new Set();
    const shown = (e) => e.offsetParent !== null && !e.closest('.inactive');
    for (const e of win.querySelectorAll('.win-body td, .win-body th, .win-body .ctl-label, .win-body input:not([type=date]):not([type=hidden]):not(.date-picker)')) {
      const text = e.tagName === 'INPUT' ? e.value : e.textContent;
      if (iso.test(text) && shown(e)) out.add(`${e.closest('[data-name]')?.dataset.name ?? e.tagName} shows the date "${text.match(iso)[0]}"`);
    }
    return [...out];
  }, formName);
}
