// A disbursement is entered, saved and printed from "Recibos y desembolsos" >
// "Desembolsos", a file is attached to it and downloaded under its own name,
// and the disbursement is authorised from Autorizaciones > "Desembolsos y
// otros ingresos".
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  launch, control, idle, toMenu, demoSql, openItem, printDocument, closePreview, authoriseCashDocument,
} from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function answer(page, text) {
  const first = page.locator('.dlg').first();
  await first.waitFor();
  assert.equal(await first.locator('.dlg-text').textContent(), text);
  await first.getByRole('button').first().click();
  await page.locator('.dlg', { hasText: text }).waitFor({ state: 'detached' });
  await idle(page);
}

test('a disbursement is saved, printed, given an attachment and authorised', async () => {
  demoSql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ind_ncf, tdo_debito_credito,
               tdo_ind_cuadre_caja, tdo_afecta_cxc, tdo_afecta_existencia, tdo_estado, tdo_formato_impresion)
             values ('01', 'DE2', 'Desembolso e2e', 'DV', 'N', 'C', 'S', 'N', 'N', 'A', 'C');
           insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, cat_codigo)
             values ('01', '01', 'E2', 'Caja e2e', 'A', '1', '1-1-01');
           insert or replace into parametro_caja (cia_codigo, tdo_codigo_desembolso, tdo_codigo_otroingreso, fpa_codigo)
             values ('01', 'DE2', 'DE2', 'EF');`);
  let page = await toMenu(browser);

  await openItem(page, 'Recibos y desembolsos', 'Desembolsos');
  const form = control(page, 'fdesembolsosotrosingresos');
  await form.waitFor();
  await idle(page);
  const c = (name) => form.locator(`[data-name="${name}"]`);
  await c('dbltipo').locator('select').selectOption('DE2');
  await idle(page);
  await c('editcaj_codigo').locator('input').fill('E2');
  await c('editdec_beneficiario').locator('input').click();
  await idle(page);
  await c('editdec_beneficiario').locator('input').fill('Pedro Gasto');
  await c('dblconcepto').locator('select').selectOption('GM');
  await idle(page);
  await c('editsubtotal').locator('input').fill('750');
  await c('editdec_concepto').locator('textarea').click();
  await idle(page);
  await c('btngrabar').click();
  await answer(page, 'trs grabada');
  const numero = await c('editdec_codigo').locator('input').inputValue();
  assert.match(numero, /^\d+$/);
  const stored = () => demoSql(`select dec_estado || '|' || cast(dec_monto as integer) from desembolsos_caja where tdo_codigo = 'DE2' and dec_codigo = ${numero}`);
  assert.equal(stored(), 'P|750');

  await c('btnadjunto').click();
  await idle(page);
  const folder = mkdtempSync(join(tmpdir(), 'e2e-adjunto-'));
  const file = join(folder, 'factura luz.pdf');
  writeFileSync(file, '%PDF-1.4 e2e\n');
  await c('ufupload').locator('input[type=file]').setInputFiles(file);
  await idle(page);
  await c('UniDBGrid1').locator('tbody tr', { hasText: 'factura luz.pdf' }).click();
  await idle(page);
  const download = page.waitForEvent('download');
  await c('btnDescargar').click();
  assert.equal((await download).suggestedFilename(), 'factura luz.pdf');
  await c('UniButton1').click();
  await idle(page);
  // The voucher's preview fills the page over the modal form; its title bar
  // closes it for good, so a reload does not bring it back.
  await printDocument(page, form, 'btnimprimir');
  await closePreview(page);
  await page.reload();
  await form.waitFor();
  await idle(page);
  assert.equal(await control(page, 'fshowimpresion').count(), 0);
  // The authorisation is another visit.
  await page.close();

  page = await toMenu(browser);
  assert.equal(await authoriseCashDocument(page, 'Pedro Gasto'), 'proceso terminado');
  assert.equal(stored(), 'A|750');
});
