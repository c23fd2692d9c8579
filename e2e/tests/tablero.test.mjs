// The dashboard of the main menu: "Ventas" of a month drawn as an SVG bar
// chart, a bar per division with its length in proportion to the division's
// sales, and a division's stored name shown as the text it is. Runs on the
// embedded demo and, when the run has one, on the demo built on PostgreSQL.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { launch, control, idle, companySql as sql, money, toMenu, APP } from '../lib.mjs';

const engines = [['SQLite', 'DEMO']];
if (process.env.BALEMO_APP_PG_TOKEN) engines.push(['PostgreSQL', process.env.BALEMO_APP_PG_TOKEN]);

// Three divisions of their own with a location each, and their invoices of
// May 2031, a month no other test sells in.
const divisions = [
  { div: '91', name: 'Norte', sales: [600, 400] },
  { div: '92', name: '<b>x</b>', sales: [250] },
  { div: '93', name: 'Sur', sales: [4000] },
];
const total = (d) => d.sales.reduce((a, b) => a + b, 0);
const quoted = (s) => `'${s.replace(/'/g, "''")}'`;

function setUp(token) {
  tearDown(token);
  const statements = [];
  let n = 9100;
  for (const d of divisions) {
    statements.push(`insert into divisiones (cia_codigo, div_codigo, descripcion, div_descripcion_corta)
      values ('01', '${d.div}', 'División de prueba', ${quoted(d.name)})`);
    statements.push(`insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion)
      values ('01', '${d.div}', '${d.div}', 'Local de prueba')`);
    for (const v of d.sales) {
      statements.push(`insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, fac_neto)
        values ('01', '${d.div}', 'FT', ${++n}, 'A', '2031-05-${10 + (n % 5)}', ${v})`);
    }
  }
  // Not counted: a pending invoice, and one after the chosen day.
  statements.push(`insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, fac_neto)
    values ('01', '91', 'FT', ${++n}, 'P', '2031-05-10', 99999), ('01', '93', 'FT', ${++n}, 'A', '2031-05-16', 99999)`);
  sql(token, statements.join(';\n'));
}

function tearDown(token) {
  const codes = divisions.map((d) => `'${d.div}'`).join(', ');
  sql(token, `delete from facturas where cia_codigo = '01' and loc_codigo in (${codes});
    delete from localidades where cia_codigo = '01' and loc_codigo in (${codes});
    delete from divisiones where cia_codigo = '01' and div_codigo in (${codes})`);
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// The drawing alone, on values a month can give: zeros, returns above sales,
// a value that is no number; every bar stays in the box and no attribute is NaN.
test('zero, negative and missing values draw inside the box', async () => {
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  const cases = [
    { name: 'mixed', values: [100, 0, -50, null], lengths: [100, 0, 50, 0] },
    { name: 'all zero', values: [0, 0], lengths: [0, 0] },
    { name: 'all negative', values: [-10, -40], lengths: [10, 40] },
    { name: 'one bar', values: [7], lengths: [7] },
  ];
  for (const c of cases) {
    const got = await page.evaluate(async (values) => {
      const { drawBarChart } = await import('/web/chart.js');
      const host = document.createElement('div');
      host.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:200px';
      document.body.append(host);
      const bars = values.map((v, i) => ({ label: 'b' + i, value: v, color: '#0000FF', text: String(v) }));
      drawBarChart(host, { title: 'T', bars }, 400, 200);
      const svg = host.querySelector('svg');
      const attrs = [...svg.querySelectorAll('*')].flatMap((e) => [...e.attributes].map((a) => a.value));
      const rects = [...svg.querySelectorAll('rect.chart-bar')].map((r) => ({
        x: +r.getAttribute('x'), w: +r.getAttribute('width'), y: +r.getAttribute('y'), h: +r.getAttribute('height'),
      }));
      host.remove();
      return { attrs, rects };
    }, c.values);
    assert.ok(!got.attrs.some((v) => /NaN|Infinity/.test(v)), `${c.name}: ${got.attrs.join(' ')}`);
    assert.equal(got.rects.length, c.values.length, c.name);
    const longest = Math.max(...c.lengths);
    const widest = Math.max(...got.rects.map((r) => r.w));
    got.rects.forEach((r, i) => {
      assert.ok(r.x >= 0 && r.x + r.w <= 400 && r.y >= 0 && r.y + r.h <= 200, `${c.name} bar ${i}: ${JSON.stringify(r)}`);
      const expected = longest ? c.lengths[i] / longest : 0;
      assert.ok(Math.abs((widest ? r.w / widest : 0) - expected) < 0.01, `${c.name} bar ${i}: ${r.w} of ${widest}`);
    });
  }
  await page.close();
});

for (const [engine, token] of engines) {
  describe(engine, () => {
    before(() => setUp(token));
    after(() => tearDown(token));

    test('the sales of the month are a bar per division, in proportion, names shown as text', async () => {
      const page = await toMenu(browser, 'Estadísticas', token);
      const chart = control(page, 'charGrafica');
      assert.equal(await chart.isVisible(), false);

      await control(page, 'pnlGrafica').dblclick({ position: { x: 600, y: 400 } });
      const popup = control(page, 'pnlpopup');
      await popup.waitFor({ state: 'visible' });
      await control(page, 'rgpopup').getByRole('radio', { name: 'Ventas' }).check();
      await control(page, 'dtpfecha').locator('input[type=text]').fill('15/05/2031');
      await control(page, 'UniBitBtn1').click();
      await popup.waitFor({ state: 'hidden' });
      await chart.locator('svg rect.chart-bar').nth(divisions.length - 1).waitFor();
      await idle(page);
      if (process.env.BALEMO_SHOTS) await page.screenshot({ path: join(process.env.BALEMO_SHOTS, `tablero-${engine}.png`) });

      const drawn = await chart.evaluate((host) => {
        const svg = host.querySelector('svg');
        const box = svg.getBoundingClientRect();
        const bars = [...svg.querySelectorAll('rect.chart-bar')].map((r) => {
          const b = r.getBoundingClientRect();
          return { left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, fill: r.getAttribute('fill') };
        });
        return {
          svg: svg.namespaceURI,
          box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom },
          title: svg.querySelector('.chart-title')?.textContent,
          labels: [...svg.querySelectorAll('.chart-label')].map((t) => t.textContent),
          values: [...svg.querySelectorAll('.chart-value')].map((t) => t.textContent),
          bars,
          elements: [...host.querySelectorAll('*')].map((e) => e.localName),
        };
      });
      assert.equal(drawn.svg, 'http://www.w3.org/2000/svg');
      assert.equal(drawn.title, 'Ventas   [ 01/05/2031  al  15/05/2031 ]');
      assert.deepEqual(drawn.labels, divisions.map((d) => d.name));
      assert.deepEqual(drawn.values, divisions.map((d) => money(total(d))));
      assert.deepEqual(drawn.bars.map((b) => b.fill), ['#0000FF', '#00FF00', '#FF0000']);
      // The stored name is the text of its label, not an element of the page.
      assert.ok(!drawn.elements.includes('b'), drawn.elements.join(' '));

      // Lengths in proportion to the sums, every bar inside the chart's box.
      const widest = Math.max(...drawn.bars.map((b) => b.width));
      const highest = Math.max(...divisions.map(total));
      assert.ok(widest > 100, `the longest bar is ${widest} pixels wide`);
      divisions.forEach((d, i) => {
        const b = drawn.bars[i];
        assert.ok(Math.abs(b.width / widest - total(d) / highest) < 0.01, `${d.name}: ${b.width} of ${widest}`);
        assert.ok(b.left >= drawn.box.left - 0.5 && b.right <= drawn.box.right + 0.5, `${d.name} is inside`);
        assert.ok(b.top >= drawn.box.top - 0.5 && b.bottom <= drawn.box.bottom + 0.5, `${d.name} is inside`);
      });
      // The bars start at one line.
      assert.ok(drawn.bars.every((b) => Math.abs(b.left - drawn.bars[0].left) < 0.5));

      // "Ocultar" hides the chart again.
      await control(page, 'pnlGrafica').dblclick({ position: { x: 600, y: 400 } });
      await popup.waitFor({ state: 'visible' });
      await control(page, 'rgpopup').getByRole('radio', { name: 'Ocultar' }).check();
      await control(page, 'UniBitBtn1').click();
      await chart.waitFor({ state: 'hidden' });
      await page.close();
    });
  });
}
