// The accounting statements have no menu item: the form host opens them by
// name. A statement over a range is computed, its heading and bold lines
// drawn, and printed as a spreadsheet; a monthly statement shows its month
// ends across the pivot. The lines are constants, so what other tests post
// to the ledger changes nothing here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, demoSql } from '../lib.mjs';

const HOST = process.env.BALEMO_HOST_URL;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// A fresh session of the host, the form opened by its name.
async function openForm(name) {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(HOST + '/');
  const host = control(page, 'fanfitrion');
  await host.waitFor();
  await idle(page);
  await host.locator('[data-name="editforma"] input').fill(name);
  await host.locator('[data-name="btnabrir"]').click();
  const form = control(page, name);
  await form.waitFor();
  await idle(page);
  return { page, form };
}

test('a statement over a range is computed, drawn and printed', async () => {
  demoSql(`delete from reporte_contable_detalle where rc_codigo in (9101, 9102);
           delete from reporte_contable where rc_codigo in (9101, 9102);
           insert into reporte_contable (rc_codigo, rc_nombre, tipo)
             values (9101, 'Estado de prueba', 'auxiliar'), (9102, 'Mensual de prueba', 'mayor');
           insert into reporte_contable_detalle (rc_codigo, rcd_orden, rcd_descripcion, rcd_formula, rcd_indicador_negrita)
             values (9101, 1, 'Encabezado', '', 'S'), (9101, 2, 'Constante', '1000+234.5', 'N'),
                    (9101, 3, 'Rechazada', '1/0', 'N'), (9101, 4, 'Total', '100/3', 'S'),
                    (9102, 1, 'Fijo', '10', 'S'), (9102, 2, 'Doble', '2*10', 'N');`);
  const { page, form } = await openForm('freportescontables');
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2025');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/03/2025');
  await form.locator('[data-name="dblcompania"] select').selectOption('01');
  await idle(page);
  await form.locator('[data-name="dblreporte"] select').selectOption('9101');
  await idle(page);
  await form.locator('[data-name="btnok"]').click();
  await idle(page);

  const grid = form.locator('[data-name="dbgrid"]');
  const row = (i) => grid.locator('tbody tr').nth(i).locator('td');
  assert.deepEqual(await row(0).allTextContents(), ['Encabezado', '', '', '']);
  assert.deepEqual(await row(1).allTextContents(), ['Constante', '1,234.50', '1,234.50', '0.00']);
  assert.deepEqual(await row(2).allTextContents(), ['Rechazada', '', '', '']);
  assert.deepEqual(await row(3).allTextContents(), ['Total', '33.00', '33.00', '0.00']);
  assert.equal(await row(3).first().evaluate((td) => getComputedStyle(td).fontWeight), '700');
  assert.equal(await row(1).first().evaluate((td) => getComputedStyle(td).fontWeight), '400');
  assert.equal(await form.locator('[data-name="pnlanterior"]').textContent(), 'Año 2024');

  // The filters fold away once there are rows; unfolded, the rejected line
  // waits in the log behind the mailbox.
  await form.locator('[data-name="pnlfiltro"] > .panel-head .panel-fold').click();
  await idle(page);
  await form.locator('[data-name="imgbuzon"]').click();
  await idle(page);
  const log = await form.locator('[data-name="membuzon"] textarea').inputValue();
  assert.equal(log, 'ITEM: 3\nR Actual: 1/0 | RAnterior: 1/0 | Formula: 1/0\n');
  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);

  await form.locator('[data-name="btnprint"]').click();
  await form.locator('[data-name="framesendto"]').waitFor();
  await form.locator('[data-name="framesendto.btnpdf"]').click();
  await idle(page);
  await form.locator('[data-name="framesendto.UniButton3"]').click();
  // The print opens in the preview window as the user's PDF.
  await page.waitForFunction(() => /DEMO_report_\d{6}_\d{6}\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  await page.close();
});

test('a monthly statement shows its month ends across the pivot', async () => {
  const { page, form } = await openForm('freportescontablescomparativos');
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2025');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/03/2025');
  await form.locator('[data-name="dblreporte"] select').selectOption('9102');
  await idle(page);
  await form.locator('[data-name="chkacumulado"] input').check();
  await idle(page);
  await form.locator('[data-name="btnok"]').click();
  await idle(page);

  const grid = form.locator('[data-name="pivotG"]');
  const header = (await grid.locator('thead tr').last().locator('th').allTextContents()).map((t) => t.trim());
  assert.deepEqual(header.slice(1, 5), ['[2024-12] Diciembre', '[2025-1] Enero', '[2025-2] Febrero', '[2025-3] Marzo']);
  const fijo = await grid.locator('tbody tr', { hasText: 'Fijo' }).locator('td').allTextContents();
  assert.equal(fijo[0], '1   Fijo');
  assert.deepEqual(fijo.slice(1, 5), ['10', '10', '10', '10']);
  const doble = await grid.locator('tbody tr', { hasText: 'Doble' }).locator('td').allTextContents();
  assert.equal(doble[0], '2            Doble');
  assert.deepEqual(doble.slice(1, 5), ['20', '20', '20', '20']);

  await form.locator('[data-name="pnlfiltro"] > .panel-head .panel-fold').click();
  await idle(page);
  const download = page.waitForEvent('download');
  await form.locator('[data-name="btnprint"]').click();
  assert.equal((await download).suggestedFilename(), 'Mensual de prueba.xlsx');
  await page.close();
});
