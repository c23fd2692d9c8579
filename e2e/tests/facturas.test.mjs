// The demo user posts a pending invoice from Autorizaciones > Facturas and
// annuls another from Anulaciones > Facturas: each is searched with the
// invoice filter, opened on its tab, processed and confirmed; it leaves the
// list and its status changes.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {control, demoSql, idle, launch, toMenu} from '../lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

async function openInvoices(page, branch) {
  await page.locator('.tree-row', {has: page.locator('.tree-text b', {hasText: new RegExp(`^${branch}$`)})})
      .click();
  await page.locator('.tree-text:visible', {hasText: /^Facturas$/}).first().click();
  const form = control(page, 'fautorizacionfacturas');
  await form.waitFor();
  await idle(page);
  return form;
}

// Searches the whole period, opens the invoice of that number and confirms the process.
async function processInvoice(page, form, numero) {
  await form.locator('[data-name="framefiltro.dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="framefiltro.dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="framefiltro.UniButton1"]').click();
  await idle(page);
  await form.locator('[data-name="UniDBGrid1"] tbody tr', {hasText: `${numero}`}).first().click();
  await idle(page);
  await form.locator('.tabs > .tab', {hasText: 'Información de la factura'}).click();
  await idle(page);
  await form.locator('[data-name="UniDBGrid2"] tbody tr').first().waitFor();
  await form.locator('[data-name="btnproceso"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  return (await dlg.locator('.dlg-text').textContent());
}

const estado = (numero) =>
    demoSql(`select fac_estado from facturas where cia_codigo = '01' and tdo_codigo = 'FC' and fac_codigo = ${
        numero}`);

test('a pending invoice is posted from Autorizaciones > Facturas', async () => {
  assert.equal(estado(101), 'P');
  const page = await toMenu(browser);
  const form = await openInvoices(page, 'Autorizaciones');
  assert.equal(await form.locator('[data-name="btnproceso"]').textContent(), 'Autorizar');
  assert.equal(await processInvoice(page, form, 101), 'proceso terminado');
  assert.equal(estado(101), 'A');
  await page.close();
});

test('another pending invoice is annulled from Anulaciones > Facturas', async () => {
  assert.equal(estado(102), 'P');
  const page = await toMenu(browser);
  const form = await openInvoices(page, 'Anulaciones');
  assert.equal(await form.locator('[data-name="btnproceso"]').textContent(), 'Anular');
  assert.equal(await processInvoice(page, form, 102), 'transaccion anulada');
  assert.equal(estado(102), 'R');
  await page.close();
});
