// A grid with every row on one page holds only a window of a long result:
// the inventory statistics over a thousand stocked articles show their
// first rows, and scrolling to the end brings the last ones. The articles
// are the test's own, in a warehouse of their own, and go away after it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, demoSql } from '../lib.mjs';

const HOST = process.env.BALEMO_HOST_URL;
const ARTICLES = 1000;

let browser;
before(async () => { browser = await launch(); });
after(async () => {
  demoSql(`delete from articulos_almacen where alm_codigo = 'E2EV';
           delete from articulos where art_codigo like 'E2EV%';
           delete from almacenes where alm_codigo = 'E2EV';`);
  await browser.close();
});

test('scrolling a long one-page grid brings the rows the browser does not hold', async () => {
  demoSql(`insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', 'E2EV', 'Almacén de ventana');
           with recursive a(n) as (select 1 union all select n + 1 from a where n < ${ARTICLES})
           insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_estado)
             select '01', '01', printf('E2EV%04d', n), printf('Ventana %04d', n), 'A' from a;
           insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)
             select '01', 'E2EV', '01', art_codigo, 1 from articulos where art_codigo like 'E2EV%';`);
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(HOST + '/');
  const host = control(page, 'fanfitrion');
  await host.waitFor();
  await idle(page);
  await host.locator('[data-name="editforma"] input').fill('festadisticasdeinventario');
  await host.locator('[data-name="btnabrir"]').click();
  const form = control(page, 'festadisticasdeinventario');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="dblalmacen"] select').selectOption('E2EV');
  await idle(page);
  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);

  const grid = form.locator('[data-name="UniDBGrid1"]');
  const rows = grid.locator('tbody tr[data-row]');
  const held = await rows.count();
  assert.ok(held > 0 && held < ARTICLES, `the browser holds ${held} rows`);
  assert.equal(await rows.first().locator('td').nth(1).textContent(), 'Ventana 0001');

  // To the end: the window follows, and the last article shows at its place.
  await grid.locator('.dbgrid-scroll').evaluate((s) => { s.scrollTop = s.scrollHeight; });
  const last = grid.locator(`tbody tr[data-row="${ARTICLES - 1}"]`);
  await last.waitFor();
  await idle(page);
  assert.equal(await last.locator('td').nth(1).textContent(), `Ventana ${ARTICLES}`);
  assert.ok(await last.isVisible());
  assert.equal(await grid.locator('tbody tr[data-row="0"]').count(), 0);
  await page.close();
});
