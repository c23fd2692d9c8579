// The demo user approves a pending receipt from Autorizaciones > Recibos de
// ingresos after looking at its customer's notes: the instalment it pays
// falls by what it paid. Then the receipt is reversed with a cause from
// DesActualizaciones > Recibos de ingresos, notas de créditos y débitos: the
// instalment's balance is back and the receipt waits again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Checks the text of the dialog shown and closes it (another may follow).
async function answer(page, text) {
  const first = page.locator('.dlg').first();
  await first.waitFor();
  assert.equal(await first.locator('.dlg-text').textContent(), text);
  await first.getByRole('button').first().click();
  await page.locator('.dlg', { hasText: text }).waitFor({ state: 'detached' });
  await idle(page);
}

const balance = () => Number(demoSql("select cxc_balance from transacciones_cxc where tdo_codigo = 'CBF' and cxc_codigo = 81"));

test('a receipt is approved with its customer notes in view and then reversed with a cause', async () => {
  demoSql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_afecta_cxc, tdo_estado)
             values ('01', 'CBF', 'Factura e2e', 'FT', 'D', 'S', 'A'), ('01', 'CBR', 'Recibo e2e', 'RI', 'C', 'S', 'A');
           insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'E2EC', 'Rosa', 'Cobro');
           insert into nota_cliente (cia_codigo, loc_codigo, clt_codigo, ncl_codigo, ncl_fecha, ncl_comentario)
             values ('01', '01', 'E2EC', 9181, date('now'), 'promete pagar el viernes');
           insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
               cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada)
             values ('01', '01', 'CBF', 81, 1, '01', 'E2EC', date('now'), date('now'), 500, 0, 500, 'A', 'S'),
                    ('01', '01', 'CBR', 81, 1, null, 'E2EC', date('now'), null, 120, 0, 120, 'P', 'N');
           insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item, dcc_fecha,
               tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia, dcc_monto, dcc_descuento, dcc_estado)
             values ('01', '01', 'CBR', 81, 1, date('now'), 'CBF', 81, '01', 115, 5, 'P');`);
  const page = await toMenu(browser);

  await openItem(page, 'Autorizaciones', 'Recibos de ingresos');
  const monitor = control(page, 'fautorizacionrecibosdeingresos');
  await monitor.waitFor();
  await idle(page);
  await monitor.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await monitor.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await monitor.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await monitor.locator('[data-name="gridtransacciones"] tbody tr', { hasText: 'CBR' }).click();
  await idle(page);
  await monitor.locator('.tabs > .tab', { hasText: 'Notas por cliente' }).click();
  await idle(page);
  await monitor.locator('[data-name="gridnotas"] tbody tr', { hasText: 'promete pagar el viernes' }).waitFor();
  await monitor.locator('.tabs > .tab', { hasText: 'Datos del recibo de ingreso' }).click();
  await idle(page);
  await monitor.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await monitor.locator('[data-name="frameproceso.btnAceptar"]').click();
  await answer(page, 'proceso terminado');
  assert.equal(balance(), 380);
  assert.equal(demoSql("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'CBR'"), 'AS');
  // Searched again, the list is empty; the monitor is closed so that the menu answers.
  if (await page.locator('.dlg').count()) await answer(page, 'no hay registros');
  await monitor.locator('.win-close').click();
  await monitor.waitFor({ state: 'hidden' });
  await idle(page);

  await openItem(page, 'DesActualizaciones', 'Recibos de ingresos, notas de créditos y débitos');
  const form = control(page, 'fdesactualizaciontrscxc');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framefiltro.dbltipodocmto"] select').selectOption('CBR');
  await idle(page);
  await form.locator('[data-name="framefiltro.editnumero"] input').fill('81');
  await form.locator('[data-name="framefiltro.btnbuscar"]').click();
  await idle(page);
  assert.equal(await form.locator('[data-name="framefiltro.editclt_codigo"] input').inputValue(), 'E2EC');
  await form.locator('[data-name="framefiltro.memcausa"] textarea').fill('Recibo duplicado');
  await form.locator('[data-name="framefiltro.btnDesactualizar"]').click();
  await idle(page);
  await form.locator('[data-name="framefiltro.frameaceptar.btnAceptar"]').click();
  await answer(page, 'Proceso Terminado');
  assert.equal(balance(), 500);
  assert.equal(demoSql("select cxc_estado || cxc_autorizada from transacciones_cxc where tdo_codigo = 'CBR'"), 'PN');
  assert.match(demoSql("select comentario from proceso_ejecutado where proceso = 'DesActualizacion' and tdo_codigo = 'CBR'"),
    /CAUSA: Recibo duplicado/);
  await page.close();
});
