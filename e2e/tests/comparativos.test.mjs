// "Comparativo de ventas" is opened from Estadísticas with "Año anterior":
// the months come in calendar order, the rows turn over on a click of their
// header, and "Imprimir" downloads the checked grids as spreadsheets.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the sales comparative by month with the previous year, sorted and exported', async () => {
  demoSql(`update localidades set loc_indicador_estadisticas = 'S' where cia_codigo = '01';
           insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, ven_codigo,
                                 fac_fecha, fac_neto, fac_costo)
             values ('01', '01', 'FT', 9001, 'A', 'CL-1', 'V01', '2025-04-10', 400, 0),
                    ('01', '01', 'FC', 9002, 'A', 'CL-1', 'V01', '2025-02-10', 200, 0),
                    ('01', '01', 'FT', 9003, 'A', 'CL-1', 'V01', '2025-01-10', 100, 0),
                    ('01', '01', 'FT', 9004, 'A', 'CL-1', 'V01', '2025-03-10', 300, 0),
                    ('01', '01', 'FT', 9005, 'A', 'CL-1', 'V01', '2024-03-10', 50, 0);`);
  const page = await toMenu(browser);
  await openItem(page, 'Estadísticas', 'Comparativo de ventas');
  const form = control(page, 'fcomparativoventas');
  await form.waitFor();
  await idle(page);

  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2025');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('30/04/2025');
  await form.locator('[data-name="cbanoanterior"] input').check();
  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);

  const grid = form.locator('[data-name="ptCV"]');
  await form.locator('.tabs > .tab', { hasText: 'TIPO DE VENTA' }).click();
  await idle(page);
  const months = await grid.locator('thead tr').first().locator('th').allTextContents();
  const order = [...new Set(months.slice(1).filter((t) => t.trim() !== ''))];
  assert.deepEqual(order, ['Enero', 'Febrero', 'Marzo', 'Abril', 'Total general']);
  const years = await grid.locator('thead tr').last().locator('th').allTextContents();
  assert.deepEqual(years.slice(1, 4), ['2025', '2024', 'Diferencia']);

  // Descending at first (CREDITO before CONTADO); a click turns it over.
  const labels = async () => (await grid.locator('tbody tr:not(.pivot-grandtotal) td:first-child').allTextContents());
  assert.deepEqual(await labels(), ['CREDITO', 'CONTADO']);
  await grid.locator('th.pivot-sort').first().click();
  await idle(page);
  assert.deepEqual(await labels(), ['CONTADO', 'CREDITO']);
  const credit = await grid.locator('tbody tr', { hasText: 'CREDITO' }).locator('td').allTextContents();
  assert.equal(credit.at(-3), '800');
  assert.equal(credit.at(-2), '50');
  assert.equal(credit.at(-1), '750');

  const downloads = [];
  page.on('download', (d) => downloads.push(d.suggestedFilename()));
  await form.locator('[data-name="UniButton2"]').click();
  await form.locator('[data-name="pnlprint"]').waitFor();
  const first = page.waitForEvent('download');
  await form.locator('[data-name="pnlprint"] [data-name="btnaceptar"]').click();
  await first;
  await idle(page);
  await page.waitForTimeout(500);
  assert.ok(downloads.length >= 1);
  for (const name of downloads) assert.match(name, /^VENTAS POR .*\.xlsx$/);
  assert.ok(downloads.includes('VENTAS POR SUCURSALES.xlsx'), downloads.join(', '));
  await form.locator('[data-name="pnlprint"]').waitFor({ state: 'hidden' });
});
