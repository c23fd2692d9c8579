// A bar chart of one series drawn as SVG: the title on top, a row per bar with
// its label on the left and the bar running right from the zero line, its
// length in proportion to its value, the value's text (formatted by the
// server) inside the bar's end. Every text goes in as text, never as markup.

const NS = 'http://www.w3.org/2000/svg';

const PAD = 8, TITLE_H = 28, GAP = 6, TEXT_PAD = 4, CHAR_W = 7, MAX_BAR = 40;

function node(parent, tag, attrs) {
  const e = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  parent.append(e);
  return e;
}

function text(parent, attrs, content) {
  const t = node(parent, 'text', attrs);
  t.textContent = content;
  return t;
}

// Black or white, whichever reads better on a "#RRGGBB" colour.
function ink(color) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color || '');
  if (!m) return '#000';
  const [r, g, b] = m.slice(1).map((h) => parseInt(h, 16));
  return 0.299 * r + 0.587 * g + 0.114 * b < 140 ? '#fff' : '#000';
}

// Draws the chart into host in place of what it held. width and height are the
// drawing's own units; the picture scales to the host's box.
export function drawBarChart(host, { title = '', bars = [] }, width, height) {
  const W = width > 0 ? width : 400, H = height > 0 ? height : 240;
  host.replaceChildren();
  const svg = node(host, 'svg', { viewBox: `0 0 ${W} ${H}`, width: '100%', height: '100%', class: 'chart' });
  let top = PAD;
  if (title) {
    text(svg, { x: W / 2, y: top + 16, 'text-anchor': 'middle', class: 'chart-title' }, title);
    top += TITLE_H;
  }
  if (!bars.length) return svg;

  const values = bars.map((b) => (Number.isFinite(b.value) ? b.value : 0));
  const longest = Math.max(...bars.map((b) => String(b.label ?? '').length));
  const labelW = Math.min(Math.max(longest * CHAR_W + 2 * TEXT_PAD, 60), W * 0.35);
  const x0 = labelW + PAD, x1 = W - PAD, plotW = Math.max(x1 - x0, 1);
  // The axis runs from the lowest value (zero at most) to the highest (zero at least).
  const lo = Math.min(0, ...values), hi = Math.max(0, ...values);
  const span = hi - lo || 1;
  const at = (v) => x0 + ((v - lo) / span) * plotW;
  const zero = at(0);
  const rowH = Math.max((H - top - PAD) / bars.length, 1);
  const barH = Math.max(Math.min(rowH - GAP, MAX_BAR), 1);

  bars.forEach((b, i) => {
    const v = values[i];
    const y = top + i * rowH + (rowH - barH) / 2, mid = y + barH / 2;
    const end = at(v), left = Math.min(zero, end), len = Math.abs(end - zero);
    text(svg, { x: labelW, y: mid, 'text-anchor': 'end', 'dominant-baseline': 'central', class: 'chart-label' },
      String(b.label ?? ''));
    node(svg, 'rect', { x: left, y, width: len, height: barH, fill: b.color || '#888', class: 'chart-bar' });
    // The value sits inside the bar's end, or just past it when the bar is too short to hold it.
    const valueText = String(b.text ?? '');
    const fits = len >= valueText.length * CHAR_W + 2 * TEXT_PAD;
    const forward = v >= 0;
    const x = fits ? (forward ? end - TEXT_PAD : end + TEXT_PAD) : (forward ? end + TEXT_PAD : end - TEXT_PAD);
    const anchor = fits === forward ? 'end' : 'start';
    text(svg, {
      x, y: mid, 'text-anchor': anchor, 'dominant-baseline': 'central', class: 'chart-value',
      fill: fits ? ink(b.color) : '#000',
    }, valueText);
  });
  node(svg, 'line', { x1: zero, y1: top, x2: zero, y2: H - PAD, class: 'chart-axis' });
  return svg;
}
